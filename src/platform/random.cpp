/*
 * Steps three separate states through one shift-and-xor generator and a fourth through a linear
 * congruence, so a draw from one leaves the others where they were.
 */
#include "platform/random.h"

u32 randomSeed = RANDOM_START_SEED;
u32 visualRandomSeed = RANDOM_START_SEED;
u32 gameVisualRandomSeed = RANDOM_START_SEED;
static u32 orderPickState = 1;

static u32 NextRandom(u32* state, u32 n)
{
    u32 s = *state ^ (*state << 1);
    if (!(s & 0x80000000u))
        s += 1;
    else if (s == 0x80000000u)
        s = 0;
    *state = s;
    // An n of 0xFFFFFFFF would wrap the divisor to zero.
    return s % (n + 1);
}

u32 GameRandom(u32 n)
{
    return NextRandom(&randomSeed, n);
}

void ResetGameRandom()
{
    randomSeed = RANDOM_START_SEED;
    orderPickState = 1;
}

u32 OrderPickRandom()
{
    orderPickState = orderPickState * 214013u + 2531011u;
    return (orderPickState >> 16) & 0x7FFF;
}

u32 VisualRandom(u32 n)
{
    return NextRandom(&visualRandomSeed, n);
}

u32 GameVisualRandom(u32 n)
{
    return NextRandom(&gameVisualRandomSeed, n);
}

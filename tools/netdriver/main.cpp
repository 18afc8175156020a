// kestrune-netdriver relay --listen PORT --target PORT [--drop % --drop-limit N
//     --duplicate % --reorder % --delay MS --seed N --seconds N]
// kestrune-netdriver machine --root DIR --port PORT --players N --frames N
//     [--host 1] [--name NAME]
// kestrune-netdriver player --root DIR --script FILE [--limit SECONDS]
#include "machine.h"
#include "options.h"
#include "player.h"
#include "relay.h"

#include <cstdio>
#include <cstring>

static int Relay(const DriverOptionsType* options)
{
    RelaySwitchesType switches = {
        OptionNumber(options, "drop", 0),      OptionNumber(options, "drop-limit", 0),
        OptionNumber(options, "duplicate", 0), OptionNumber(options, "reorder", 0),
        OptionNumber(options, "delay", 0),     OptionNumber(options, "seed", 1),
        OptionNumber(options, "seconds", 30),
    };
    u16 listen = (u16)OptionNumber(options, "listen", 0);
    u16 target = (u16)OptionNumber(options, "target", 0);
    if (!listen || !target || !RunRelay(listen, target, &switches)) {
        std::fprintf(stderr, "relay: cannot listen on port %u for port %u\n", listen, target);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    DriverOptionsType options = {argc - 2, argv + 2};
    if (argc >= 2 && std::strcmp(argv[1], "relay") == 0)
        return Relay(&options);
    if (argc >= 2 && std::strcmp(argv[1], "machine") == 0)
        return RunMachine(&options);
    if (argc >= 2 && std::strcmp(argv[1], "player") == 0)
        return RunPlayer(&options);
    std::fprintf(stderr, "usage: kestrune-netdriver relay|machine|player --option value...\n");
    return 2;
}

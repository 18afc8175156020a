// Stand-in until the effect handlers are built: an effect ends in its start
// tick without drawing or sounding, but for the icon and label switches;
// a finish effect ends the script.
#include "frontend/briefhandlers.h"

#include "frontend/bricons.h"

static int Due(const BriefingEffectType* effect)
{
    return effect->start != -1 && effect->start <= briefInfo->tick;
}

static void SwitchIcon(const BriefingEffectType* effect)
{
    BrIcon* icon = FindBrIcon(effect->name);
    if (!icon)
        return;
    if (effect->kind == BEF_SHOWICON || effect->kind == BEF_HIDEICON)
        icon->visible = effect->kind == BEF_SHOWICON;
    else
        icon->labelVisible = effect->kind == BEF_SHOWLABEL;
}

int ProcessEffects()
{
    BriefingEffectType* root = briefInfo->effectRoot;
    for (BriefingEffectType* effect = root ? root->next : nullptr; effect && effect != root; effect = effect->next) {
        if (effect->kind == BEF_BACKGROUND || !Due(effect))
            continue;
        if (effect->kind == BEF_FINISH)
            return 0;
        if (effect->kind >= BEF_SHOWICON && effect->kind <= BEF_HIDELABEL)
            SwitchIcon(effect);
        effect->start = -1;
    }
    return 1;
}

void ProcessBackgroundEffects()
{
    BriefingEffectType* root = briefInfo->effectRoot;
    for (BriefingEffectType* effect = root ? root->next : nullptr; effect && effect != root; effect = effect->next)
        if (effect->kind == BEF_BACKGROUND && Due(effect))
            effect->start = -1;
}

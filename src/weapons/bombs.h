// Charges that fall or run under water: the stealth bomber's sticks of
// bombs, depth charges lobbed beside a ship or dropped from a helicopter,
// and torpedoes that run at the level's lowest height.
#pragma once

// Network play set-up.
#pragma once

int InitDPlay();
void ShutdownDPlay();

// Sound set-up.
#pragma once

int InitDSound();
void ShutdownDSound();

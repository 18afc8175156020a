// The render devices.
#pragma once

int InitRendDevs();
void ShutdownRendDevs();

// Hacking: the actions by which units take over enemy installations.
#pragma once

int InitHacking();
void ShutdownHacking();

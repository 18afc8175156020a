// E-mail messages of a mission and their panel.
#pragma once

// Per game: the e-mail ring made and freed.
void InitEMail();
void FreeEMail();
// One frame of the e-mail panel.
void RunEMailPanel();

#include "ui/email.h"

// Stand-ins until e-mail is built: no message arrives.
void InitEMail()
{
}

void FreeEMail()
{
}

void RunEMailPanel()
{
}

/*
 * Keeps the player's messages in a ring whose root is a dummy entry without a message. InitEMail
 * must have made the root before anything can be appended; new messages go in at the tail, so the
 * root's next is the oldest. Each message owns copies of its four texts, which FreeEMail releases
 * with it.
 */
#include "ui/email.h"

#include "game/globals.h"
#include "platform/mem.h"
#include "platform/ringlist.h"

EMailType* emailList;
i32 emailCount;
i32 newMail;
i32 emailSelected;

int InitEMail()
{
    emailList = NewRingRoot<EMailType>("Dummy E-mail");
    emailCount = newMail = emailSelected = 0;
    return emailList != nullptr;
}

static void FreeText(char* text)
{
    if (text)
        FreeMem(text);
}

int FreeEMail()
{
    if (!emailList)
        return 1;
    while (emailList->next != emailList) {
        EMailType* message = emailList->next;
        // Only the root's next link is kept right, which is enough as the loop always takes the
        // entry after the root.
        emailList->next = message->next;
        FreeText(message->from);
        FreeText(message->to);
        FreeText(message->subject);
        FreeText(message->text);
        FreeMem(message);
    }
    FreeMem(emailList);
    emailList = nullptr;
    emailCount = 0;
    return 1;
}

EMailType* AppendEMail()
{
    if (!emailList)
        return nullptr;
    EMailType* message = (EMailType*)AllocMem(sizeof(EMailType), "E-mail msg", __FILE__, __LINE__);
    if (!message)
        return nullptr;
    // Zeroed texts let FreeEMail skip those that were never filled in.
    std::memset(message, 0, sizeof(EMailType));
    LinkAtTail(emailList, message);
    emailCount++;
    return message;
}

static char* CopyText(const char* text, const char* description)
{
    u32 size = (u32)std::strlen(text) + 1;
    char* copy = (char*)AllocMem(size, description, __FILE__, __LINE__);
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

int AddEMail(const char* from, const char* to, const char* subject, const char* text)
{
    if (networkGame)
        return 0;
    EMailType* message = AppendEMail();
    if (!message)
        return 0;
    message->from = CopyText(from, "E-mail From:");
    message->to = CopyText(to, "E-mail To:");
    message->subject = CopyText(subject, "E-mail Subject:");
    message->text = CopyText(text, "E-mail text");
    newMail++;
    // A failed copy gives 0, but the message stays in the ring and in both counts with that text
    // null.
    return message->from && message->to && message->subject && message->text;
}

// Stand-in until the e-mail panel is built: it draws nothing.
void RunEMailPanel()
{
}

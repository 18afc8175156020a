/*
 * Keeps the e-mail messages in a ring whose root is a dummy entry, so an empty ring is a root that
 * points to itself. InitEMail has to create the root before a message can be linked, and FreeEMail
 * takes down messages and root together. The public functions lock emailMutex themselves, and as
 * it is not recursive, callers must not hold it already.
 */
#include "session/mailbox.h"

#include "session/globals.h"
#include "platform/mem.h"
#include "platform/ringlist.h"

std::mutex emailMutex;
EMailType* emailList;
i32 emailCount;
i32 newMail;
i32 emailSelected;

int InitEMail()
{
    std::lock_guard<std::mutex> lock(emailMutex);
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
    std::lock_guard<std::mutex> lock(emailMutex);
    if (!emailList)
        return 1;
    // Only the next links are kept up here, as the lock is held until the root is gone too.
    while (emailList->next != emailList) {
        EMailType* message = emailList->next;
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

// The caller must hold emailMutex. The record is zeroed, so its texts are null until they are
// filled in.
static EMailType* LinkNewEMail()
{
    if (!emailList)
        return nullptr;
    EMailType* message = (EMailType*)AllocMem(sizeof(EMailType), "E-mail msg", __FILE__, __LINE__);
    if (!message)
        return nullptr;
    std::memset(message, 0, sizeof(EMailType));
    LinkAtTail(emailList, message);
    emailCount++;
    return message;
}

EMailType* AppendEMail()
{
    std::lock_guard<std::mutex> lock(emailMutex);
    return LinkNewEMail();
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
    // Copied before the lock is taken, so the allocations do not keep the window thread waiting.
    char* copies[4] = {CopyText(from, "E-mail From:"), CopyText(to, "E-mail To:"), CopyText(subject, "E-mail Subject:"),
                       CopyText(text, "E-mail text")};
    std::lock_guard<std::mutex> lock(emailMutex);
    EMailType* message = LinkNewEMail();
    if (!message) {
        // The copies belong to the message only once it is linked; until then they must be freed
        // here.
        for (char* copy : copies)
            FreeText(copy);
        return 0;
    }
    message->from = copies[0], message->to = copies[1], message->subject = copies[2], message->text = copies[3];
    newMail++;
    return copies[0] && copies[1] && copies[2] && copies[3];
}

int NewMailWaiting()
{
    std::lock_guard<std::mutex> lock(emailMutex);
    return newMail != 0;
}

void ClearNewMail()
{
    std::lock_guard<std::mutex> lock(emailMutex);
    newMail = 0;
}

// The e-mail messages of a single-player game: a ring in order of arrival
// behind a dummy head.
#pragma once

#include "platform/types.h"

#include <mutex>

struct EMailType {
    char* from;
    char* to;
    char* subject;
    char* text;
    u32 flags; // 1 once read
    EMailType* prev;
    EMailType* next;
};

// Held by whoever reads or changes the ring or its counts: AddEMail on the
// game thread, the panel and the sidebar on the window thread.
extern std::mutex emailMutex;
// Null while no game holds messages.
extern EMailType* emailList;
extern i32 emailCount;
extern i32 newMail;
extern i32 emailSelected;

int InitEMail();
int FreeEMail();
// Appends a message with copies of the four texts; 0 in a network game or
// when out of memory.
int AddEMail(const char* from, const char* to, const char* subject, const char* text);
// newMail under the ring's lock, for the window thread.
int NewMailWaiting();
void ClearNewMail();
// Links a new message without texts at the end of the ring and counts it;
// null when out of memory or without a ring. Takes the lock itself.
EMailType* AppendEMail();

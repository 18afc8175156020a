// Dialog boxes from templates, shown as message boxes.
#include "host/dialogs.h"

#include "host/codepage.h"
#include "host/debugout.h"
#include "host/messages_sdl.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Keeps the controls of a dialog as plain data and lets the dialog procedure work on them by
// identifier while a person, a responder or a default answers. HostDialogBox builds the state,
// sends HMSG_INITDIALOG so the procedure can fill lists and set ranges, then sends one
// HMSG_COMMAND with the command that ChooseCommand obtained. The asking functions write list
// choices straight into the controls but pass scroll steps through the procedure, which moves the
// bar itself. HostEndDialog merely records the result, which HostDialogBox reads once the
// procedure has returned.
struct HostControlType {
    HostControlTemplateType place;
    std::string text;
    std::vector<std::string> entries;
    int selection;
    i32 least, most, position;
};

// Lives on the stack of HostDialogBox, so a pointer to it, or a text got from it, must not be kept
// after that call returns.
struct HostDialogType {
    HostDialogProcType proc;
    HostWindowType* owner;
    std::string caption;
    i16 width, height;
    // Filled before the first message and not resized afterwards, so pointers to its elements hold
    // for the whole run of the dialog.
    std::vector<HostControlType> controls;
    i32 x, y;
    int ended;
    i32 result;
};

// Shared by all dialogs; while null, ChooseCommand asks the person or falls back to the default
// command.
static HostDialogResponderType dialogResponder;

void HostSetDialogResponder(HostDialogResponderType responder)
{
    dialogResponder = responder;
}

// A linear search where the first match wins: of two controls with the same identifier, the later
// cannot be reached through the functions that take one.
static HostControlType* ControlOf(HostDialogType* dialog, u16 id)
{
    for (HostControlType& control : dialog->controls)
        if (control.place.id == id)
            return &control;
    return nullptr;
}

static bool IsList(const HostControlType& control)
{
    return control.place.kind == HCTRL_LISTBOX || control.place.kind == HCTRL_COMBOBOX;
}

void HostEndDialog(HostDialogType* dialog, i32 result)
{
    // Nothing is unwound here: the caller carries on, and a later call replaces the result.
    dialog->ended = 1;
    dialog->result = result;
}

void HostSetDialogCaption(HostDialogType* dialog, const char* text)
{
    dialog->caption = text ? text : "";
}

const char* HostGetDialogCaption(HostDialogType* dialog)
{
    // The pointer holds until the caption is next set.
    return dialog->caption.c_str();
}

int HostSetDialogItemText(HostDialogType* dialog, u16 id, const char* text)
{
    HostControlType* control = ControlOf(dialog, id);
    if (!control)
        return 0;
    control->text = text ? text : "";
    return 1;
}

const char* HostGetDialogItemText(HostDialogType* dialog, u16 id)
{
    HostControlType* control = ControlOf(dialog, id);
    return control ? control->text.c_str() : nullptr;
}

int HostAddListEntry(HostDialogType* dialog, u16 id, const char* text)
{
    HostControlType* control = ControlOf(dialog, id);
    if (!control || !IsList(*control))
        return -1;
    // Entries go at the end, so the indexes handed out earlier stay valid.
    control->entries.push_back(text ? text : "");
    return (int)control->entries.size() - 1;
}

int HostGetListCount(HostDialogType* dialog, u16 id)
{
    HostControlType* control = ControlOf(dialog, id);
    // Other kinds of control give 0 too, as HostAddListEntry refuses to add to them.
    return control ? (int)control->entries.size() : 0;
}

const char* HostGetListEntry(HostDialogType* dialog, u16 id, int index)
{
    HostControlType* control = ControlOf(dialog, id);
    if (!control || index < 0 || index >= (int)control->entries.size())
        return nullptr;
    return control->entries[(std::size_t)index].c_str();
}

void HostSetListSelection(HostDialogType* dialog, u16 id, int index)
{
    HostControlType* control = ControlOf(dialog, id);
    // An index outside the entries clears the selection, so entries must be added before one of
    // them is selected. LogChoices relies on this when it indexes by any selection that is not
    // negative.
    if (control && IsList(*control))
        control->selection = index >= 0 && index < (int)control->entries.size() ? index : -1;
}

int HostGetListSelection(HostDialogType* dialog, u16 id)
{
    HostControlType* control = ControlOf(dialog, id);
    return control ? control->selection : -1;
}

static HostControlType* ScrollBarOf(HostDialogType* dialog, u16 id)
{
    HostControlType* control = ControlOf(dialog, id);
    return control && control->place.kind == HCTRL_SCROLLBAR ? control : nullptr;
}

void HostSetScrollRange(HostDialogType* dialog, u16 id, i32 least, i32 most)
{
    if (HostControlType* bar = ScrollBarOf(dialog, id)) {
        bar->least = least, bar->most = most;
        // Setting the position again pulls it into the new range: a bar at 15 given the range 0 to
        // 10 ends at 10.
        HostSetScrollPosition(dialog, id, bar->position);
    }
}

void HostSetScrollPosition(HostDialogType* dialog, u16 id, i32 position)
{
    // A new bar has the range 0 to 0, so a position set before the range becomes 0. Were least
    // above most, least would win.
    if (HostControlType* bar = ScrollBarOf(dialog, id))
        bar->position = std::max(bar->least, std::min(bar->most, position));
}

i32 HostGetScrollPosition(HostDialogType* dialog, u16 id)
{
    HostControlType* bar = ScrollBarOf(dialog, id);
    return bar ? bar->position : 0;
}

void HostScrollDialogItem(HostDialogType* dialog, u16 id, u32 step, i32 thumb)
{
    // The step goes in the low 16 bits and the low half of the thumb position in the high 16. The
    // position does not change here; the procedure has to call HostSetScrollPosition.
    if (ScrollBarOf(dialog, id))
        dialog->proc(dialog, HMSG_HSCROLL, (step & 0xFFFF) | (u32)thumb << 16, id);
}

void HostGetScreenSize(i32* width, i32* height)
{
    SDL_DisplayMode mode;
    // The desktop mode can be asked for only once SDL's video part is running; without it, or if
    // the query fails, 640 x 480 stands in.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0) {
        *width = mode.w;
        *height = mode.h;
        return;
    }
    *width = 640;
    *height = 480;
}

// Dialog units of the 8-point dialog font: a quarter of its average
// character width across, an eighth of its height down.
void HostGetDialogSize(HostDialogType* dialog, i32* width, i32* height)
{
    *width = dialog->width * 6 / 4;
    *height = dialog->height * 13 / 8;
}

void HostMoveDialog(HostDialogType* dialog, i32 x, i32 y)
{
    dialog->x = x;
    dialog->y = y;
}

void HostCentreDialog(HostDialogType* dialog)
{
    i32 screenW, screenH, width, height;
    HostGetScreenSize(&screenW, &screenH);
    HostGetDialogSize(dialog, &width, &height);
    // On a 640 pixel wide screen, a dialog 200 units wide takes 300 pixels and gets x = 170. One
    // larger than the screen gets a negative position.
    HostMoveDialog(dialog, (screenW - width) / 2, (screenH - height) / 2);
}

void HostGetDialogPosition(HostDialogType* dialog, i32* x, i32* y)
{
    *x = dialog->x;
    *y = dialog->y;
}

// The dialog's default push button, else OK.
static u32 DefaultCommand(HostDialogType* dialog)
{
    for (const HostControlType& control : dialog->controls)
        if (control.place.kind == HCTRL_DEFPUSHBUTTON)
            return control.place.id;
    return HID_OK;
}

static const char* CancelText(HostDialogType* dialog)
{
    HostControlType* cancel = ControlOf(dialog, HID_CANCEL);
    return cancel ? cancel->text.c_str() : "Cancel";
}

// The text of the group box before the list, which labels it.
static const char* LabelOf(const HostDialogType* dialog, const HostControlType& list)
{
    const char* label = "";
    for (const HostControlType& control : dialog->controls) {
        // Compared by address, so the list must be the element of the dialog's controls and not a
        // copy; a copy would get the last group box of the whole dialog.
        if (&control == &list)
            break;
        if (control.place.kind == HCTRL_GROUPBOX)
            label = control.text.c_str();
    }
    return label;
}

static void LogChoices(HostDialogType* dialog)
{
    for (const HostControlType& control : dialog->controls) {
        if (!IsList(control))
            continue;
        const char* chosen = control.selection >= 0 ? control.entries[(std::size_t)control.selection].c_str() : "";
        char line[512];
        // A longer line is cut to fit the buffer.
        std::snprintf(line, sizeof(line), "[%s] %s %s\n", dialog->caption.c_str(), LabelOf(dialog, control), chosen);
        std::fputs(line, stderr);
        HostLog(line);
    }
}

// SDL takes the texts of message boxes as UTF-8.
static std::string Utf8Of(const std::string& text)
{
    char utf8[1024];
    HostCp1252ToUtf8(text.c_str(), utf8, sizeof(utf8));
    return utf8;
}

// The two special results are negative so that they cannot be mistaken for an entry's index.
enum : int { PAGE_ENTRIES = 8, PAGE_CANCELLED = -1, PAGE_MORE = -2 };

// One message box of up to a page of entries from first, with "More..."
// while entries follow; the entry chosen, PAGE_MORE or PAGE_CANCELLED.
static int AskPage(HostDialogType* dialog, const char* label, const std::vector<std::string>& entries, int first,
                   int selected)
{
    // With 20 entries and first = 8, last is 16: buttons 0 to 7 are entries 8 to 15, button 8 is
    // "More..." and button 9 is cancel. Button 3 then returns entry 11.
    int last = std::min((int)entries.size(), first + PAGE_ENTRIES);
    std::vector<std::string> texts;
    for (int i = first; i < last; i++)
        texts.push_back(Utf8Of(entries[(std::size_t)i]));
    int more = last < (int)entries.size();
    if (more)
        texts.push_back("More...");
    texts.push_back(Utf8Of(CancelText(dialog)));
    // The buttons hold pointers into texts, so they are made only after the last text is added;
    // growing the vector would move the strings.
    std::vector<SDL_MessageBoxButtonData> buttons;
    int cancel = (int)texts.size() - 1;
    for (int i = 0; i <= cancel; i++) {
        // The first test keeps the default off "More...": on page 0 with entry 8 selected, that
        // button's number would match too.
        u32 flags = i < last - first && first + i == selected ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (i == cancel)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, i, texts[(std::size_t)i].c_str()});
    }
    std::string title = Utf8Of(dialog->caption), text = Utf8Of(label);
    SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                              HostGetSDLWindow(dialog->owner),
                              title.c_str(),
                              text.c_str(),
                              (int)buttons.size(),
                              buttons.data(),
                              nullptr};
    // A box that cannot be shown takes the selected entry.
    int chosen = cancel;
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        return selected >= 0 ? selected : PAGE_CANCELLED;
    // SDL gives -1 when the box was closed without a button, which counts as cancelling.
    if (chosen < 0 || chosen == cancel)
        return PAGE_CANCELLED;
    if (more && chosen == cancel - 1)
        return PAGE_MORE;
    return first + chosen;
}

// The entry chosen page by page, starting at the selected one's page; -1
// when the person cancelled. After the last page the first comes again.
static int AskPaged(HostDialogType* dialog, const char* label, const std::vector<std::string>& entries, int selected)
{
    // The division rounds down to the start of a page: selected entry 11 gives 11 / 8 * 8 = 8.
    int first = selected > 0 ? selected / PAGE_ENTRIES * PAGE_ENTRIES : 0;
    for (;;) {
        int chosen = AskPage(dialog, label, entries, first, selected);
        if (chosen != PAGE_MORE)
            return chosen;
        first += PAGE_ENTRIES;
        if (first >= (int)entries.size())
            first = 0;
    }
}

// One message box for the list; 0 when the person cancelled.
static int AskList(HostDialogType* dialog, HostControlType& list)
{
    // A list without a selection offers its first entry as the default, which is also what it gets
    // if the box cannot be shown.
    int chosen = AskPaged(dialog, LabelOf(dialog, list), list.entries, list.selection >= 0 ? list.selection : 0);
    if (chosen < 0)
        return 0;
    list.selection = chosen;
    return 1;
}

// The scroll bars as a paged list of their values, then steps of one
// until "Done"; 0 when the person cancelled.
static int AskScrollBars(HostDialogType* dialog)
{
    std::vector<HostControlType*> bars;
    for (HostControlType& control : dialog->controls)
        if (control.place.kind == HCTRL_SCROLLBAR)
            bars.push_back(&control);
    if (bars.empty())
        return 1;
    for (;;) {
        // Built anew each round, since the procedure may have changed positions. "Done" takes
        // index 0, so bar n stands at n + 1.
        std::vector<std::string> values = {"Done"};
        for (HostControlType* bar : bars)
            values.push_back(bar->text + " " + std::to_string(bar->position));
        // Selecting 0 makes "Done" the answer if no box can be shown, which ends the loop; the 2
        // passed for the steps does the same there.
        int chosen = AskPaged(dialog, "", values, 0);
        if (chosen < 0)
            return 0;
        if (chosen == 0)
            return 1;
        HostControlType* bar = bars[(std::size_t)chosen - 1];
        for (;;) {
            std::vector<std::string> steps = {"-1", "+1", "Done"};
            std::string label = bar->text + " " + std::to_string(bar->position);
            int step = AskPage(dialog, label.c_str(), steps, 0, 2);
            // Cancelling here goes back to the list of bars and does not cancel the dialog; steps
            // already taken stay.
            if (step < 0 || step == 2)
                break;
            HostScrollDialogItem(dialog, bar->place.id, step == 0 ? HSB_LINELEFT : HSB_LINERIGHT, 0);
        }
    }
}

static u32 AskPerson(HostDialogType* dialog)
{
    if (!AskScrollBars(dialog))
        return HID_CANCEL;
    // Lists are asked in template order and empty ones skipped. Cancelling a later list leaves the
    // earlier choices in place, and the procedure learns of it by HID_CANCEL.
    for (HostControlType& control : dialog->controls)
        if (IsList(control) && !control.entries.empty() && !AskList(dialog, control))
            return HID_CANCEL;
    return DefaultCommand(dialog);
}

static u32 ChooseCommand(HostDialogType* dialog)
{
    // The responder comes before any window, so with one set no box is shown and no choices are
    // logged.
    if (dialogResponder)
        return dialogResponder(dialog);
    if (HostHasWindowSystem())
        return AskPerson(dialog);
    LogChoices(dialog);
    return DefaultCommand(dialog);
}

i32 HostDialogBox(HostWindowType* owner, const HostDialogTemplateType* dialogTemplate, HostDialogProcType proc)
{
    // The result starts as -1 and the dialog as not ended.
    HostDialogType dialog{proc, owner, dialogTemplate->caption, dialogTemplate->width, dialogTemplate->height, {}, 0, 0,
                          0,    -1};
    for (int i = 0; i < dialogTemplate->controlCount; i++) {
        const HostControlTemplateType& place = dialogTemplate->controls[i];
        dialog.controls.push_back({place, place.text ? place.text : "", {}, -1, 0, 0, 0});
    }
    proc(&dialog, HMSG_INITDIALOG, 0, 0);
    // A procedure that ends the dialog during initialisation gets no command, and nobody is asked.
    if (!dialog.ended)
        proc(&dialog, HMSG_COMMAND, ChooseCommand(&dialog), 0);
    // The command is sent just once, so a procedure that does not end the dialog on it makes the
    // call return -1.
    return dialog.ended ? dialog.result : -1;
}

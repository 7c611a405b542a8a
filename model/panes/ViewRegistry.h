#pragma once
// The panes, the main frame's services and the active document, as far as they exist.
//
// The main frame sets the active document; each pane registers itself under its role while it
// lives (CScopedRegistration does both ends). Pointers here only observe.
#include "model/document/RepaintCodes.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/PaneInterfaces.h"

#include <QPointer>

class IShellIcons;
class ITracksWindow;

class CViewRegistry
{
public:
    static CViewRegistry& Instance();

    // The slot of a pane bit (2, 4, 8 or 16); nullptr for any other value.
    IRepaintable** PaneSlot(int paneBit);

    QPointer<CStrovanderDoc> activeDoc; // empties itself when the document goes
    IRepaintable* tracksView = nullptr;
    ITracksWindow* tracksWindow = nullptr; // the tracks view's scale, given to every track
    IRepaintable* overview = nullptr;
    IRepaintable* ruler = nullptr;
    IRepaintable* trackHeaders = nullptr;
    IInformationView* informationView = nullptr;
    IProjectViewerBar* projectViewer = nullptr;
    IScrollBarPane* navigationScrollBar = nullptr;
    IScrollBarPane* trackHeadersScrollBar = nullptr;
    IClipCollectionPane* clipCollection = nullptr;
    IFrameServices* frame = nullptr;
    IShellIcons* shellIcons = nullptr;

private:
    CViewRegistry() = default;
};

// Holds one registration for its lifetime: sets the slot, and on destruction empties it when it
// still holds this object (a later registration is never removed by an earlier one's end).
// The kind of slot an object registers in: a plain observing pointer, or for the document one that
// empties itself when the document is destroyed.
template <class T>
struct RegistrationSlot
{
    using Type = T*;
};
template <>
struct RegistrationSlot<CStrovanderDoc>
{
    using Type = QPointer<CStrovanderDoc>;
};

template <class T>
class CScopedRegistration
{
public:
    using Slot = typename RegistrationSlot<T>::Type;
    CScopedRegistration(Slot& slot, T* object) : m_slot(slot), m_object(object) { m_slot = object; }
    ~CScopedRegistration()
    {
        if (m_slot == m_object)
            m_slot = nullptr;
    }
    CScopedRegistration(const CScopedRegistration&) = delete;
    CScopedRegistration& operator=(const CScopedRegistration&) = delete;

private:
    Slot& m_slot;
    T* m_object;
};

// The main frame's active document; nullptr when there is none.
CStrovanderDoc* GetActiveDoc();

// Repaints the panes of a code made of pane bits (model/document/RepaintCodes.h). Only the codes 2, 4, 6, 12, 14, 18 and 30 act
// (each on the panes of its bits that exist); every other code, 8 and 16 alone included, does nothing.
void InvalidateViews(int code);

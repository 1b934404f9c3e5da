// Filling the host's table: each source file of operations puts its own.
#ifndef HOSTTABLE_HPP
#define HOSTTABLE_HPP

#include "Host.hpp"

namespace Host {

bool SlotLeftEmpty (const char* name);

// Notes what an operation returned on the call record its entry made.
void NoteAnswer (size_t record, GSErrCode answer);

// Every operation put in the table is called through this, so that the call
// log holds each call's answer (a slot without an operation holds a stub that
// is not, and logs nothing). Each operation logs itself first of all on
// entry, through Enter, so the record at the log's length before the call is
// its own; calls made during it (the add-on's callbacks) come after.
template <typename Fn, Fn F>
struct Answering;

template <typename... Args, GSErrCode (*F) (Args...)>
struct Answering<GSErrCode (*) (Args...), F> {
    static GSErrCode Call (Args... args)
    {
        size_t record = St ().calls.size ();
        GSErrCode answer = F (args...);
        NoteAnswer (record, answer);
        return answer;
    }
};

template <typename Fn, Fn F>
void Put (HostFuncTable* table, HostSlot slot, const char* name)
{
    if (!SlotLeftEmpty (name))
        table->slots[static_cast<int> (slot)] = reinterpret_cast<HostFuncPtr> (&Answering<Fn, F>::Call);
}

#define SDV_PUT(table, name, fn) Put<HostFn::name, fn> (table, HostSlot::name, #name)

// Returns Enter's code from the operation that uses it when it is not
// NoError: the injected fault's, or APIERR_NOTINIT without the host context.
#define SDV_ENTER(name, ctx, sel)                          \
    do {                                                   \
        GSErrCode injected_ = Enter (name, ctx, sel);      \
        if (injected_ != NoError)                          \
            return injected_;                              \
    } while (0)

void PutShellOps (HostFuncTable* table);
void PutProjectOps (HostFuncTable* table);
void PutElementOps (HostFuncTable* table);
void Put3DOps (HostFuncTable* table);
void PutLibraryOps (HostFuncTable* table);
void PutTilingOps (HostFuncTable* table);
void PutMemoOps (HostFuncTable* table);

// Forgets every roof's bodies (a fresh host).
void Clear3DModel ();

// The element an element head names: by GUID when the head has one (and
// null when no element has it); on hosts 15 to 17 a head without a GUID
// names it by type and a non-zero index.
Element* FindHeadElement (const ElementHead& head);
// The part of each head that the host reserves must be 0 (a head taken from
// memory that was never cleared is not); otherwise one misuse is recorded,
// for the first such head.
void CheckHeads (const char* operation, const ElementHead* heads, Int32 count);

// Newell's normal of a ring of points: its length is twice the ring's area.
API_Coord3D RingNormal (const std::vector<API_Coord3D>& ring);

}   // namespace Host

#endif

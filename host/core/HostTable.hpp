// Filling the host's table: each source file of operations puts its own.
#ifndef HOSTTABLE_HPP
#define HOSTTABLE_HPP

#include "Host.hpp"

namespace Host {

bool SlotLeftEmpty (const char* name);

// Notes what an operation returned on the call record its entry made.
void NoteAnswer (size_t record, GSErrCode answer);

// Every operation in the table is called through this, so that the call log
// holds each call's answer. Each operation logs itself first of all on
// entry, so the first record made during the call is its own.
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

// Returns the injected fault's code from the operation that calls it.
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

// The element an element head names: by GUID, on hosts 15 to 17 also by
// type and index.
Element* FindHeadElement (const ElementHead& head);
// The part of each head that the host reserves must be 0 (a head taken from
// memory that was never cleared is not); a misuse is recorded otherwise.
void CheckHeads (const char* operation, const ElementHead* heads, Int32 count);

// Newell's normal of a ring of points: its length is twice the ring's area.
API_Coord3D RingNormal (const std::vector<API_Coord3D>& ring);

}   // namespace Host

#endif

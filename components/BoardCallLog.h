#pragma once
// The record of every call that a software board and the objects it made have received, and the
// failures it has been told to give (tests).
//
// A call reads as "VideoTimeLine1.SetState(4)": the object's name, the operation, the arguments.
// Objects are named by kind and number of creation on their board: Board, VideoTimeLine1,
// AudioTimeLine1, SuperClip1, MovableTitle1, SlideShowTitle1. Object arguments appear as the name of
// the board object passed (SuperClip3), as their interface name (IQelPlayMovie) or as "null"; out
// parameters as "out", or "null" when the caller passed none.
#include "components/Component.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// An object or out-parameter argument: what it shows as in the text, and its address for tests
// that compare it with an object they hold. A null address shows as "null".
struct BoardPointerArg
{
    std::string name;
    const void* address = nullptr;
    bool operator==(const BoardPointerArg&) const = default;
};

using BoardArg = std::variant<int, double, std::string, BoardPointerArg>;

struct BoardCall
{
    std::string object;        // "VideoTimeLine1"
    std::string interfaceName; // "IPlayTimeLine"
    std::string operation;     // "SetState"
    std::vector<BoardArg> args;
    HRESULT result = S_OK;
    bool injected = false;      // the result came from FailCall, the operation did nothing
    std::uint64_t sequence = 0; // 1 for the board's first call

    // "VideoTimeLine1.SetState(4)"; doubles in their shortest exact form (0.04, 2.5, 1e-05).
    std::string Text() const;
};

class CBoardCallLog
{
public:
    // The running editor keeps its board for hours and nothing but tests reads the record: it keeps
    // the latest calls only, about a megabyte at most. A test that needs more sets a larger capacity.
    static constexpr std::size_t kDefaultCapacity = 2048;

    // Runs body unless a failure rule fires; records the call with its result either way (while
    // recording is on). With recording off and no failure rule the call costs nothing but body.
    template <class Body>
    HRESULT Call(std::string_view object, std::string_view interfaceName, std::string_view operation,
                 std::initializer_list<BoardArg> args, Body&& body)
    {
        if (!m_bRecording && m_rules.empty())
            return static_cast<HRESULT>(body());
        const Decision decision = Record(object, interfaceName, operation, args);
        const HRESULT hr = decision.inject ? decision.code : static_cast<HRESULT>(body());
        SetResult(decision.sequence, hr, decision.inject);
        return hr;
    }

    // On by default. Off, no call is kept (failure rules still apply): the running editor's board,
    // whose record nobody reads, is made so.
    bool IsRecording() const { return m_bRecording; }
    void SetRecording(bool recording) { m_bRecording = recording; }

    // Makes matching calls fail with code without doing anything. operation is "SetState" (any
    // interface) or "IPlayTimeLine::SetState"; object, when given, narrows it to one object
    // ("AudioTimeLine2"). nth 0 fails every matching call from now on; nth n >= 1 fails only the n-th
    // matching call from now on. Earlier rules are tried first.
    void FailCall(std::string_view operation, HRESULT code, int nth = 0, std::string_view object = {});
    void ClearFailures();

    // The calls kept, oldest first (at most Capacity(); older ones are dropped and counted).
    const std::deque<BoardCall>& Calls() const { return m_calls; }
    // The calls of one operation, named as for FailCall, optionally of one object.
    std::vector<BoardCall> CallsOf(std::string_view operation, std::string_view object = {}) const;
    int Count(std::string_view operation, std::string_view object = {}) const;
    // Every kept call as Text(), oldest first.
    std::vector<std::string> Texts() const;
    // Every kept call with its result, one a line (for test failure messages).
    std::string Dump() const;
    void Clear();

    std::size_t Capacity() const { return m_capacity; }
    void SetCapacity(std::size_t capacity);
    std::size_t Dropped() const { return m_dropped; }

private:
    struct Rule
    {
        std::string interfaceName; // empty: any
        std::string operation;
        std::string object; // empty: any
        int nth = 0;
        int seen = 0;
        HRESULT code = E_FAIL;
    };

    struct Decision
    {
        std::uint64_t sequence = 0;
        bool inject = false;
        HRESULT code = S_OK;
    };

    // Whether a call of that interface, operation and object is one the filter names (a filter or a
    // rule: an empty interface or object stands for any).
    static bool Matches(std::string_view wantedInterface, std::string_view wantedOperation,
                        std::string_view wantedObject, std::string_view interfaceName, std::string_view operation,
                        std::string_view object);
    static void SplitOperation(std::string_view qualified, std::string& interfaceName, std::string& operation);

    Decision Record(std::string_view object, std::string_view interfaceName, std::string_view operation,
                    std::initializer_list<BoardArg> args);
    void SetResult(std::uint64_t sequence, HRESULT hr, bool injected);

    std::deque<BoardCall> m_calls;
    std::vector<Rule> m_rules;
    std::size_t m_capacity = kDefaultCapacity;
    std::size_t m_dropped = 0;
    std::uint64_t m_sequence = 0;
    bool m_bRecording = true;
};

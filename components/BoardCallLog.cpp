/*
 * Keeps the failure rules and the bounded call record behind CBoardCallLog::Call. Record numbers
 * each call, lets the rules decide whether to inject a code, and appends the call. Once the body
 * or the injected code has given a result, SetResult writes it into the same entry by sequence.
 * Lookups split a possibly qualified operation name and filter with the same matching as the
 * rules.
 */
#include "components/BoardCallLog.h"

#include <charconv>
#include <cstdio>

namespace {

std::string ArgText(const BoardArg& arg)
{
    if (const int* i = std::get_if<int>(&arg))
        return std::to_string(*i);
    if (const double* d = std::get_if<double>(&arg)) {
        char buffer[64];
        // The shortest form that reads back to the same double; "?" if it does not fit the buffer.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return ec == std::errc() ? std::string(buffer, end) : std::string("?");
    }
    if (const std::string* s = std::get_if<std::string>(&arg))
        return *s;
    const BoardPointerArg& p = std::get<BoardPointerArg>(arg);
    // A pointer argument shows its name, or "null" when its address is null, whatever the name.
    return p.address ? p.name : std::string("null");
}

std::string ResultCodeText(HRESULT hr)
{
    char buffer[16];
    // Non-negative codes are written in decimal, negative ones as eight hex digits, so -1 reads
    // 0xFFFFFFFF.
    if (hr >= 0)
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(hr));
    else
        std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
    return buffer;
}

} // namespace

std::string BoardCall::Text() const
{
    std::string text = object + "." + operation + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += ArgText(args[i]);
    }
    return text + ")";
}

void CBoardCallLog::SplitOperation(std::string_view qualified, std::string& interfaceName, std::string& operation)
{
    // The last "::" splits, so "A::B::SetState" gives interface "A::B"; with none the interface is
    // empty, which matches any.
    const std::size_t colons = qualified.rfind("::");
    if (colons == std::string_view::npos) {
        interfaceName.clear();
        operation = std::string(qualified);
    } else {
        interfaceName = std::string(qualified.substr(0, colons));
        operation = std::string(qualified.substr(colons + 2));
    }
}

bool CBoardCallLog::Matches(std::string_view wantedInterface, std::string_view wantedOperation,
                            std::string_view wantedObject, std::string_view interfaceName, std::string_view operation,
                            std::string_view object)
{
    // The operation must match exactly; only interface and object may be left open.
    return wantedOperation == operation && (wantedInterface.empty() || wantedInterface == interfaceName)
        && (wantedObject.empty() || wantedObject == object);
}

void CBoardCallLog::FailCall(std::string_view operation, HRESULT code, int nth, std::string_view object)
{
    Rule rule;
    SplitOperation(operation, rule.interfaceName, rule.operation);
    rule.object = std::string(object);
    // A negative nth is treated as 0, failing every matching call.
    rule.nth = nth < 0 ? 0 : nth;
    rule.code = code;
    m_rules.push_back(std::move(rule));
}

void CBoardCallLog::ClearFailures()
{
    m_rules.clear();
}

CBoardCallLog::Decision CBoardCallLog::Record(std::string_view object, std::string_view interfaceName,
                                              std::string_view operation, std::initializer_list<BoardArg> args)
{
    Decision decision;
    // Counts only calls that reach Record: Call skips it with recording off and no rules, so
    // sequences then do not advance.
    decision.sequence = ++m_sequence;
    // Every matching rule counts the call, so that "the n-th call" stays true whatever the other
    // rules do; the first one that fires decides.
    for (Rule& rule : m_rules) {
        if (!Matches(rule.interfaceName, rule.operation, rule.object, interfaceName, operation, object))
            continue;
        ++rule.seen;
        // With nth 3, seen reaches 3 on the third matching call and fires once; later calls pass.
        const bool fires = rule.nth == 0 || rule.seen == rule.nth;
        if (fires && !decision.inject) {
            decision.inject = true;
            decision.code = rule.code;
        }
    }
    // Rules are counted before this check, so nth counts matching calls with recording off too.
    if (!m_bRecording)
        return decision;

    BoardCall call;
    call.object = std::string(object);
    call.interfaceName = std::string(interfaceName);
    call.operation = std::string(operation);
    call.args.assign(args.begin(), args.end());
    call.sequence = decision.sequence;
    m_calls.push_back(std::move(call));
    // The oldest calls go first and are counted; a capacity of 0 keeps nothing, though the
    // sequence still advances.
    while (m_calls.size() > m_capacity) {
        m_calls.pop_front();
        ++m_dropped;
    }
    return decision;
}

void CBoardCallLog::SetResult(std::uint64_t sequence, HRESULT hr, bool injected)
{
    // Searched from the newest, passing any calls recorded while body ran; a lower sequence means
    // the call was dropped or never kept, and nothing is written.
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        if (it->sequence == sequence) {
            it->result = hr;
            it->injected = injected;
            return;
        }
        if (it->sequence < sequence)
            return;
    }
}

std::vector<BoardCall> CBoardCallLog::CallsOf(std::string_view operation, std::string_view object) const
{
    std::string interfaceName, name;
    SplitOperation(operation, interfaceName, name);
    std::vector<BoardCall> found;
    for (const BoardCall& call : m_calls)
        if (Matches(interfaceName, name, object, call.interfaceName, call.operation, call.object))
            found.push_back(call);
    return found;
}

int CBoardCallLog::Count(std::string_view operation, std::string_view object) const
{
    std::string interfaceName, name;
    SplitOperation(operation, interfaceName, name);
    int count = 0;
    for (const BoardCall& call : m_calls)
        if (Matches(interfaceName, name, object, call.interfaceName, call.operation, call.object))
            ++count;
    return count;
}

std::vector<std::string> CBoardCallLog::Texts() const
{
    std::vector<std::string> texts;
    texts.reserve(m_calls.size());
    for (const BoardCall& call : m_calls)
        texts.push_back(call.Text());
    return texts;
}

std::string CBoardCallLog::Dump() const
{
    std::string text;
    for (const BoardCall& call : m_calls) {
        text += call.Text() + " -> " + ResultCodeText(call.result);
        if (call.injected)
            text += " (injected)";
        text += '\n';
    }
    return text;
}

void CBoardCallLog::Clear()
{
    m_calls.clear();
    // Sequence numbers and failure rules are left as they are.
    m_dropped = 0;
}

void CBoardCallLog::SetCapacity(std::size_t capacity)
{
    m_capacity = capacity;
    while (m_calls.size() > m_capacity) {
        m_calls.pop_front();
        ++m_dropped;
    }
}

#pragma once
// Thrown by the binary archive when data ends early, a count or length cannot be right, or a write fails.
#include <stdexcept>
#include <string>

class CArchiveException : public std::runtime_error
{
public:
    enum class Cause
    {
        EndOfData,   // a read went past the bytes that remain
        BadCount,    // a count or length larger than the bytes that remain could hold
        BadFormat,   // bytes that no writer makes
        WriteFailed, // the device refused bytes
    };

    CArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

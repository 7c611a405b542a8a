#pragma once
// What every fuzz target shares: one application object (Qt's image plug-ins and file machinery
// want one) and a scratch directory for the targets that read from a path. No UI services are
// installed, so a refused file shows its message to no one (the silent default).
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Fuzz {

// Once per process, from LLVMFuzzerInitialize.
void Initialize(int* argc, char*** argv);

// Writes the input to <scratch>/input.<extension> and returns the path ("" when it cannot).
QString WriteInput(const uint8_t* data, size_t size, const QString& extension);

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace Fuzz

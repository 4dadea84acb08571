#pragma once

#include <QString>

// How the single instance's system parts fail: with the system's words in
// `error`, where the caller asks for them.
namespace IpcFailure {

// Puts `text` into `error` (unless null) and returns false, for a failing
// call's return.
inline bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace IpcFailure

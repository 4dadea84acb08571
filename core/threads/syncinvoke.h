#pragma once

#include <QVariant>

// A value with a flag, handed between threads by copy. The flag's meaning is
// left to whoever passes the pair.
struct SyncInvoke
{
    QVariant value;
    bool flag = false;
};

#pragma once

// For the guard's life the calling thread formats and reads numbers in the C
// library's "C" locale, whatever the process locale is. Libraries that print
// numbers with printf (the spreadsheet writer among them) would otherwise put
// a decimal comma into files whose format demands a point. Other threads are
// not affected.
class ScopedCNumericLocale
{
public:
    ScopedCNumericLocale();
    ~ScopedCNumericLocale();
    ScopedCNumericLocale(const ScopedCNumericLocale&) = delete;
    ScopedCNumericLocale& operator=(const ScopedCNumericLocale&) = delete;

private:
    void* m_previous = nullptr;
    void* m_own = nullptr;
    int m_mode = 0;
};

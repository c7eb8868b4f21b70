#pragma once

#include <iconv.h>

#include <vector>

namespace vezi {

// glibc loads a code-page converter when a conversion opens and unloads it
// when the last one closes, so enciphering or deciphering text by text loads
// and unloads it every time.  Holding one conversion of each page open keeps
// the converters loaded: an import or a screen full of entries holds one.
class ConverterHold
{
public:
    ConverterHold()
    {
        for (const char *page : {"CP949", "CP936"})
            m_open.push_back(iconv_open(page, "UTF-32LE"));
    }
    ~ConverterHold()
    {
        for (iconv_t cd : m_open) {
            if (cd != iconv_t(-1))
                iconv_close(cd);
        }
    }
    ConverterHold(const ConverterHold &) = delete;
    ConverterHold &operator=(const ConverterHold &) = delete;

private:
    std::vector<iconv_t> m_open;
};

} // namespace vezi

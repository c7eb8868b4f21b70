#include "KoreanText.h"

namespace vezi {

bool containsHangul(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0xAC00 && u <= 0xD7A3)     // syllables
            || (u >= 0x1100 && u <= 0x11FF)  // jamo
            || (u >= 0x3130 && u <= 0x318F)  // compatibility jamo
            || (u >= 0xA960 && u <= 0xA97F)  // jamo extended-A
            || (u >= 0xD7B0 && u <= 0xD7FF)) // jamo extended-B
            return true;
    }
    return false;
}

} // namespace vezi

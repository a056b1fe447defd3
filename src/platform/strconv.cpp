/*
 * Converts Japanese text between half-width and full-width forms, one UTF-16 unit at a time. One
 * table of full-width kana serves both directions: widening indexes it by the half-width code,
 * narrowing searches it for the full-width one. Voiced kana are not in the table but are reached
 * by their distance from the plain kana, so the length can change: a pair shrinks to one unit when
 * widened, and one unit grows to two when narrowed.
 */
#include "platform/strconv.h"

namespace {

// Full-width forms of the half-width katakana block U+FF61 to U+FF9F, in that order.
const char16_t kKanaWide[] = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
                             u"ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
constexpr char16_t kHalfFirst = 0xFF61;
constexpr char16_t kHalfLast = 0xFF9F;
constexpr char16_t kVoiced = 0xFF9E;     // ﾞ
constexpr char16_t kSemiVoiced = 0xFF9F; // ﾟ

// `c` must lie between kHalfFirst and kHalfLast; nothing here checks the index.
char16_t kanaWide(char16_t c) { return kKanaWide[c - kHalfFirst]; }

// Whether the full-width kana takes the voicing mark (+1) or, for the h row, the semi-voicing (+2).
bool voiceable(char16_t w)
{
    // From カ to チ the plain kana stand two apart, each followed by its voiced form. The small ッ
    // breaks that step, so it is excluded and ツ, テ and ト are named singly. The h row goes in
    // threes: plain, voiced, semi-voiced.
    return (w >= u'カ' && w <= u'ト' && (w - u'カ') % 2 == 0 && w != u'ッ') || w == u'ツ' || w == u'テ' ||
           w == u'ト' || (w >= u'ハ' && w <= u'ホ' && (w - u'ハ') % 3 == 0) || w == u'ウ';
}
bool semiVoiceable(char16_t w) { return w >= u'ハ' && w <= u'ホ' && (w - u'ハ') % 3 == 0; }

} // namespace

QString F_WideText_Get(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u' ') {
            out += QChar(0x3000);
        } else if (c >= 0x21 && c <= 0x7E) {
            // The full-width forms follow ASCII's order at a fixed distance: "A" is 0x41 and
            // becomes 0xFF21.
            out += QChar(char16_t(c + 0xFEE0));
        } else if (c >= kHalfFirst && c <= kHalfLast) {
            const char16_t w = kanaWide(c);
            // Zero at the end of the text matches neither mark, so a last kana is converted alone.
            const char16_t next = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
            if (next == kVoiced && voiceable(w)) {
                // ｶﾞ gives カ (0x30AB) + 1 = ガ (0x30AC). ヴ does not directly follow ウ in Unicode,
                // so it is named. The mark is then skipped, or it would be written a second time.
                out += QChar(w == u'ウ' ? char16_t(u'ヴ') : char16_t(w + 1));
                ++i;
            } else if (next == kSemiVoiced && semiVoiceable(w)) {
                out += QChar(char16_t(w + 2));
                ++i;
            } else {
                // A mark that its kana cannot take is converted alone on the next turn: ｱﾞ becomes
                // ア゛.
                out += QChar(w);
            }
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString F_NarrowText_Get(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0x3000) {
            out += QLatin1Char(' ');
            continue;
        }
        if (c >= 0xFF01 && c <= 0xFF5E) {
            out += QChar(char16_t(c - 0xFEE0));
            continue;
        }
        bool done = false;
        for (char16_t h = kHalfFirst; h <= kHalfLast && !done; ++h) {
            const char16_t w = kanaWide(h);
            if (c == w) {
                out += QChar(h);
                done = true;
            } else if (c == w + 1 && voiceable(w) && w != u'ウ') {
                // The mark follows its kana as a unit of its own: ガ becomes ｶ and ﾞ.
                out += QChar(h);
                out += QChar(kVoiced);
                done = true;
            } else if (c == w + 2 && semiVoiceable(w)) {
                out += QChar(h);
                out += QChar(kSemiVoiced);
                done = true;
            }
        }
        // The search leaves ウ out of the +1 rule, so ヴ is handled here.
        if (!done && c == u'ヴ') {
            out += QChar(char16_t(0xFF73));
            out += QChar(kVoiced);
            done = true;
        }
        if (!done)
            out += ch;
    }
    return out;
}

/*
 * Builds a whole Jet 4 database in memory and writes it to disk in one go. prepare() turns a
 * table's columns into storage layouts, encodeRow() turns values into row bytes under those
 * layouts, packRows() fills pages with the rows, and tableDef() makes the definition page. Page
 * numbers are handed out in the order in which the pages are appended at the end, so the two
 * orders must stay in step. User tables are encoded before the catalogue, whose rows hold their
 * page numbers, and the definitions come last because they point at usage-map rows.
 */
#include "jetwrite.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

namespace JetWrite {
namespace {

constexpr int kPage = 4096;
constexpr int kDataHeader = 14; // page type, 1, free space, table page, 4 unknown, row count
// Row pointers such as usageRow hold the row number in their low byte, so a row index must stay
// below 256.
constexpr int kMaxRowsPerPage = 255;

// Little-endian and in place: the buffer must already reach off + 1. Bits above the low 16 are
// dropped.
void put16(QByteArray &b, int off, quint32 v)
{
    b[off] = char(v & 0xff);
    b[off + 1] = char((v >> 8) & 0xff);
}
void put32(QByteArray &b, int off, quint32 v)
{
    put16(b, off, v & 0xffff);
    put16(b, off + 2, v >> 16);
}
void append16(QByteArray &b, quint32 v)
{
    b.append(2, '\0');
    put16(b, b.size() - 2, v);
}

// Two bytes per UTF-16 unit, low byte first. Lengths taken from the result are therefore bytes,
// not characters.
QByteArray ucs2(const QString &s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s) {
        out.append(char(c.unicode() & 0xff));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// The header page is scrambled with RC4 under a fixed key from offset 0x18 on.
void rc4(unsigned char *data, int len)
{
    // XOR with the key stream undoes itself, so the same call also unscrambles. The state starts
    // afresh on each call, which means a region has to be processed in one piece.
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int k = 0, i = 0, j = 0; k < len; ++k) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[k] ^= s[(s[i] + s[j]) & 0xff];
    }
}

// Where a column's value sits in a row. A fixed column uses fixedOffset, the others varIndex; the
// field that does not apply stays 0.
struct Layout {
    int typeCode = 0;
    bool fixed = false;
    int size = 0; // bytes of a fixed column, or the text's room in bytes
    int fixedOffset = 0;
    int varIndex = 0;
};

struct Prepared {
    // Not owned. The catalogue gains its rows after prepare(), and tableDef() sees them through
    // this pointer.
    const Table *table = nullptr;
    bool system = false;
    QList<Layout> cols;
    int fixedLen = 0;
    int varCount = 0;
    quint32 tdefPage = 0;
    QList<QByteArray> dataPages;
    // Set even for a table without rows; its usage map then has no bit set.
    quint32 firstDataPage = 0;
    // Page number shifted left by 8, with the row number on that page in the low byte.
    quint32 usageRow = 0, freeRow = 0; // page and row pointers of the two maps
};

// Text has room for 255 UTF-16 units, hence 510 bytes. Memo and Ole give 0, meaning no declared
// limit here.
Layout layoutOf(Type t)
{
    switch (t) {
    case Type::Text: return {0x0A, false, 510};
    case Type::Memo: return {0x0C, false, 0};
    case Type::Long: return {0x04, true, 4};
    case Type::Int: return {0x03, true, 2};
    case Type::Double: return {0x07, true, 8};
    case Type::Date: return {0x08, true, 8};
    case Type::Ole: return {0x0B, false, 0};
    }
    return {};
}

// Whole days since 1899-12-30 plus the time of day as a fraction: noon on 1 January 1900 is 2 +
// 0.5 = 2.5.
double oleDate(const QVariant &v)
{
    const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
    const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Row layout: column count, fixed area, variable data, the variable offsets in reverse, their
// count, null mask. *row is assigned only on success.
bool encodeRow(const Prepared &p, const QVariantList &vals, QByteArray *row, QString *error)
{
    const int n = p.cols.size();
    QByteArray r(2 + p.fixedLen, '\0');
    put16(r, 0, quint32(n));
    // One bit per column, rounded up to bytes, so nine columns take two. A set bit means the value
    // is present.
    QByteArray nullMask((n + 7) / 8, '\0');
    QList<int> varOff(p.varCount);
    QByteArray varData;
    for (int i = 0; i < n; ++i) {
        const Layout &c = p.cols[i];
        // A list shorter than the columns is filled up with Null. The catalogue rows rely on this:
        // they give five values for six columns.
        const QVariant v = i < vals.size() ? vals[i] : QVariant();
        const bool isNull = !v.isValid();
        if (!isNull)
            nullMask[i / 8] = char(nullMask[i / 8] | (1 << (i % 8)));
        // A Null fixed column keeps its zeroed room, so the offsets of the columns behind it hold
        // for every row.
        if (c.fixed) {
            if (isNull)
                continue;
            const int at = 2 + c.fixedOffset;
            switch (c.typeCode) {
            case 0x04: put32(r, at, quint32(v.toInt())); break;
            case 0x03: put16(r, at, quint32(v.toInt()) & 0xffff); break;
            default: {
                const double d = c.typeCode == 0x08 ? oleDate(v) : v.toDouble();
                memcpy(r.data() + at, &d, 8);
            }
            }
            continue;
        }
        // Recorded before the Null test, so a Null column also gets an offset and simply has
        // length zero. Only the null mask tells it from an empty text.
        varOff[c.varIndex] = 2 + p.fixedLen + int(varData.size());
        if (isNull)
            continue;
        if (c.typeCode == 0x0B) {
            *error = QStringLiteral("long binary values are not written");
            return false;
        }
        const QByteArray text = ucs2(v.toString());
        if (c.typeCode == 0x0C) {
            // A short memo lives in the row: its length with the in-row flag, then the text.
            QByteArray head(12, '\0');
            // Bytes 4 to 11 of the head stay zero. Five characters are 10 bytes, giving
            // 0x8000000A.
            put32(head, 0, quint32(text.size()) | 0x80000000u);
            varData += head + text;
        } else {
            if (text.size() > c.size) {
                *error = QStringLiteral("text longer than its column");
                return false;
            }
            varData += text;
        }
    }
    r += varData;
    if (p.varCount > 0) {
        append16(r, quint32(2 + p.fixedLen + varData.size())); // end of the variable data
        // Last column first. With 4 fixed bytes and the texts "AB" and "C", the starts are 6 and
        // 10 and the end is 12, so the row gets 12, 10, 6 and then the count 2.
        for (int i = p.varCount - 1; i >= 0; --i)
            append16(r, quint32(varOff[i]));
        append16(r, quint32(p.varCount));
    }
    r += nullMask;
    *row = r;
    return true;
}

// Rows fill the page from its end downwards while their offsets grow upwards behind the header.
// The caller must have checked that they fit. Two rows of 100 bytes start at 3996 and 3896,
// leaving 3896 - 14 - 4 = 3878 bytes free.
QByteArray dataPage(quint32 owner, const QList<QByteArray> &rows)
{
    QByteArray pg(kPage, '\0');
    pg[0] = 0x01;
    pg[1] = 0x01;
    put32(pg, 4, owner);
    put16(pg, 12, quint32(rows.size()));
    int end = kPage;
    for (int i = 0; i < rows.size(); ++i) {
        end -= rows[i].size();
        memcpy(pg.data() + end, rows[i].constData(), size_t(rows[i].size()));
        put16(pg, kDataHeader + 2 * i, quint32(end));
    }
    put16(pg, 2, quint32(end - kDataHeader - 2 * rows.size()));
    return pg;
}

// Packs rows into data pages in order; false when one row is larger than a page.
bool packRows(const QList<QByteArray> &rows, quint32 owner, QList<QByteArray> *pages, QString *error)
{
    QList<QByteArray> onPage;
    int room = kPage - kDataHeader;
    for (const QByteArray &r : rows) {
        // The extra 2 bytes are the row's offset entry, so the largest row is 4080 bytes. Testing
        // this first also keeps an oversized row from reaching dataPage().
        if (r.size() + 2 > kPage - kDataHeader) {
            *error = QStringLiteral("row larger than a page");
            return false;
        }
        if (r.size() + 2 > room || onPage.size() == kMaxRowsPerPage) {
            pages->append(dataPage(owner, onPage));
            onPage.clear();
            room = kPage - kDataHeader;
        }
        onPage.append(r);
        room -= r.size() + 2;
    }
    // The last page is still open here. A table without rows gets no page at all.
    if (!onPage.isEmpty())
        pages->append(dataPage(owner, onPage));
    return true;
}

// Call this only once the rows and both map pointers are final, since it copies them into the
// page.
QByteArray tableDef(const Prepared &p)
{
    const Table &t = *p.table;
    const int n = t.columns.size();
    QByteArray d(63, '\0');
    d[0] = 0x02;
    d[1] = 0x01;
    put32(d, 16, quint32(t.rows.size()));
    d[24] = 0x01;
    d[40] = char(p.system ? 0x53 : 0x4e);
    put16(d, 41, quint32(n));
    put16(d, 43, quint32(p.varCount));
    put16(d, 45, quint32(n));
    put32(d, 55, p.usageRow);
    put32(d, 59, p.freeRow);
    for (int i = 0; i < n; ++i) {
        const Layout &c = p.cols[i];
        QByteArray e(25, '\0');
        e[0] = char(c.typeCode);
        put16(e, 5, quint32(i));
        put16(e, 7, c.fixed ? 0 : quint32(c.varIndex));
        put16(e, 9, quint32(i));
        if (c.typeCode == 0x0A || c.typeCode == 0x0C)
            put16(e, 11, 0x0409); // general sort order
        e[15] = char(c.fixed ? 0x03 : 0x02);
        put16(e, 21, c.fixed ? quint32(c.fixedOffset) : 0);
        put16(e, 23, quint32(c.size));
        d += e;
    }
    for (const Column &c : t.columns) {
        const QByteArray name = ucs2(c.name);
        append16(d, quint32(name.size()));
        d += name;
    }
    append16(d, 0xffff); // no variable-column maps follow
    // Both sizes count the used bytes only, so they are set after the last name and before the
    // padding.
    put32(d, 8, quint32(d.size()));
    put16(d, 2, quint32(kPage - d.size() - 8));
    d.append(kPage - d.size(), '\0');
    return d;
}

// Hands out offsets in column order and looks at no rows. For the catalogue, Id, ParentId, Type
// and Flags land at 0, 4, 8 and 10 (14 bytes in all), and Name and LvProp become variable columns
// 0 and 1.
Prepared prepare(const Table &t, bool system)
{
    Prepared p;
    p.table = &t;
    p.system = system;
    for (const Column &c : t.columns) {
        Layout l = layoutOf(c.type);
        if (l.fixed) {
            l.fixedOffset = p.fixedLen;
            p.fixedLen += l.size;
        } else {
            l.varIndex = p.varCount++;
        }
        p.cols.append(l);
    }
    return p;
}

} // namespace

bool F_Jet4File_Write(const QString &path, const QList<Table> &tables, QString *error)
{
    QString why;
    QString &err = error ? *error : why;
    // The catalogue: one row per table, the tables' definition pages as their ids.
    Table catalog{QStringLiteral("MSysObjects"),
                  {{"Id", Type::Long}, {"ParentId", Type::Long}, {"Name", Type::Text}, {"Type", Type::Int}, {"Flags", Type::Long},
                   {"LvProp", Type::Ole}},
                  {}};
    QList<Prepared> all{prepare(catalog, true)};
    for (const Table &t : tables) {
        // The estimate of 80 bytes a column lets 50 columns through (4063) and stops 51 (4143).
        if (t.columns.isEmpty() || t.columns.size() > 255 || 63 + t.columns.size() * 80 > kPage) {
            err = QStringLiteral("unsupported table definition");
            return false;
        }
        all.append(prepare(t, false));
    }

    // Page 0 header, page 1 the usage maps, page 2 the catalogue's definition, page 3 its rows.
    quint32 next = 4;
    // Fixed numbers: they hold only while the catalogue's rows fit one page, which is tested
    // below.
    all[0].tdefPage = 2;
    all[0].firstDataPage = 3;
    QList<QList<QByteArray>> encoded;
    for (int k = 1; k < all.size(); ++k) {
        Prepared &p = all[k];
        // Definition page first, its data pages right behind. A first table with two data pages
        // takes 4, 5 and 6, and the next definition is page 7.
        p.tdefPage = next++;
        QList<QByteArray> rows;
        for (const QVariantList &vals : p.table->rows) {
            QByteArray r;
            if (!encodeRow(p, vals, &r, &err))
                return false;
            rows.append(r);
        }
        if (!packRows(rows, p.tdefPage, &p.dataPages, &err))
            return false;
        p.firstDataPage = next;
        next += quint32(p.dataPages.size());
        catalog.rows.append({int(p.tdefPage), 0, p.table->name, 1, 0});
    }
    // The catalogue lists itself too, under its own definition page 2. The cast keeps the flag
    // bits, which put32() writes back unchanged.
    catalog.rows.prepend({2, 0, catalog.name, 1, int(0x80000002u)});
    {
        QList<QByteArray> rows;
        for (const QVariantList &vals : catalog.rows) {
            QByteArray r;
            if (!encodeRow(all[0], vals, &r, &err))
                return false;
            rows.append(r);
        }
        // A second page would shift every page number already given to the user tables.
        if (!packRows(rows, 2, &all[0].dataPages, &err) || all[0].dataPages.size() != 1) {
            err = QStringLiteral("too many tables");
            return false;
        }
    }

    // Usage maps (kind 0: first page, then one bit per page) with empty free-space maps beside them.
    QList<QByteArray> mapRows;
    for (Prepared &p : all) {
        // Five bytes hold the kind and first page, then come the bits: ten data pages need 5 + 2 =
        // 7 bytes. At least one bitmap byte is kept for an empty table.
        const int bits = std::max<int>(1, int(p.dataPages.size()));
        QByteArray used(5 + (bits + 7) / 8, '\0');
        put32(used, 1, p.firstDataPage);
        for (int i = 0; i < p.dataPages.size(); ++i)
            used[5 + i / 8] = char(used[5 + i / 8] | (1 << (i % 8)));
        QByteArray free(used.size(), '\0');
        put32(free, 1, p.firstDataPage);
        // The row number must be taken before the append. The catalogue gets 0x100 and 0x101, the
        // first user table 0x102 and 0x103.
        p.usageRow = (1u << 8) | quint32(mapRows.size());
        mapRows.append(used);
        p.freeRow = (1u << 8) | quint32(mapRows.size());
        mapRows.append(free);
    }
    QList<QByteArray> mapPages;
    if (!packRows(mapRows, 0, &mapPages, &err) || mapPages.size() != 1) {
        err = QStringLiteral("usage maps do not fit one page");
        return false;
    }

    QByteArray header(kPage, '\0');
    header[1] = 0x01;
    memcpy(header.data() + 4, "Standard Jet DB", 15);
    put32(header, 0x14, 1); // Jet 4
    put16(header, 0x3c, 932);
    put16(header, 0x6e, 0x0411);
    // Covers 0x18 to 0x97, so the fields at 0x3c and 0x6e have to be set before this call; the
    // format name and version in front stay readable.
    rc4(reinterpret_cast<unsigned char *>(header.data()) + 0x18, 128);

    // The append order must repeat the numbering: header 0, maps 1, then each definition followed
    // by its data pages.
    QByteArray file = header + mapPages[0];
    for (const Prepared &p : all) {
        file += tableDef(p);
        for (const QByteArray &pg : p.dataPages)
            file += pg;
    }
    // Opened only after everything is encoded, so a rejected table leaves an existing file
    // untouched.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(file) != file.size()) {
        err = f.errorString();
        return false;
    }
    return true;
}

} // namespace JetWrite

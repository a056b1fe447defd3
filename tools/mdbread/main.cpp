// kelvane_mdbread <file> <table> <column>...
// Writes the named columns of every row of one table of a Jet database file to standard output:
//   KELVANE-MDB<TAB>1
//   the column types (Jet's type codes), tab-separated
//   one line per row: the values, tab-separated; Null is \N, and a text's backslash, tab,
//   line feed and carriage return are written \\, \t, \n and \r
//   END<TAB><number of rows>
// Texts are UTF-8; Jet 3 files are read in code page 932. Dates are written as the Japanese
// locale writes a date value: yyyy/mm/dd, with " h:mm:ss" when the time is not midnight.
// Exit status: 0 done, 2 not a database file this reader can open, 3 no such table, 4 no such
// column, 5 the file is damaged. A message goes to standard error.
// glib first: the library header includes it inside extern "C", where C++ templates cannot be.
#include <glib.h>
#include <mdbtools.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

enum Exit { kOk = 0, kUsage = 64, kNotDb = 2, kNoTable = 3, kNoColumn = 4, kDamaged = 5 };

[[noreturn]] void fail(int code, const std::string &message)
{
    fflush(stdout);
    fprintf(stderr, "%s\n", message.c_str());
    exit(code);
}

void putEscaped(const char *s)
{
    for (; *s; ++s) {
        switch (*s) {
        case '\\': fputs("\\\\", stdout); break;
        case '\t': fputs("\\t", stdout); break;
        case '\n': fputs("\\n", stdout); break;
        case '\r': fputs("\\r", stdout); break;
        default: putchar(*s);
        }
    }
}

int16_t le16(const unsigned char *p) { return int16_t(p[0] | (p[1] << 8)); }
int32_t le32(const unsigned char *p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

// Days since 1899-12-30 with the time of day as the fraction.
void putDate(double value)
{
    double whole = std::trunc(value);
    long long secs = std::llround(std::fabs(value - whole) * 86400.0);
    if (secs >= 86400) {
        whole += value < 0 ? -1 : 1;
        secs = 0;
    }
    // Civil date from a day count (days from 1970-01-01).
    long long z = (long long)whole - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2);
    printf("%04lld/%02lld/%02lld", y, m, d);
    if (secs)
        printf(" %lld:%02lld:%02lld", secs / 3600, secs / 60 % 60, secs % 60);
}

void putValue(MdbHandle *mdb, MdbColumn *col, const MdbField &f)
{
    if (col->col_type == MDB_BOOL) { // kept in the null mask; never Null
        fputs(f.is_null ? "False" : "True", stdout);
        return;
    }
    if (f.is_null) {
        fputs("\\N", stdout);
        return;
    }
    const unsigned char *p = mdb->pg_buf + f.start;
    switch (col->col_type) {
    case MDB_BYTE: printf("%u", unsigned(p[0])); return;
    case MDB_INT: printf("%d", int(le16(p))); return;
    case MDB_LONGINT: printf("%ld", long(le32(p))); return;
    case MDB_FLOAT: printf("%.7g", double(mdb_get_single(mdb->pg_buf, f.start))); return;
    case MDB_DOUBLE: printf("%.15g", mdb_get_double(mdb->pg_buf, f.start)); return;
    case MDB_DATETIME: putDate(mdb_get_double(mdb->pg_buf, f.start)); return;
    default: break;
    }
    char *text = mdb_col_to_string(mdb, mdb->pg_buf, f.start, col->col_type, f.siz);
    if (text)
        putEscaped(text);
    g_free(text);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        fail(kUsage, "usage: kelvane_mdbread <file> <table> <column>...");
    // The previous generation ran on Japanese Windows: Jet 3 texts are in code page 932.
    setenv("MDB_JET3_CHARSET", "CP932", 1);
    unsetenv("MDBICONV");
    unsetenv("MDBOPTS");

    const char *path = argv[1];
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        fail(kNotDb, "cannot read the file");
    MdbHandle *mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb)
        fail(kNotDb, "not a Jet database file");
    const long long pageSize = mdb->fmt->pg_size;
    if (st.st_size < 3 * pageSize || st.st_size % pageSize != 0)
        fail(kDamaged, "the file is cut short or damaged");
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        fail(kDamaged, "the system catalogue cannot be read");

    MdbCatalogEntry *entry = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && strcasecmp(e->object_name, argv[2]) == 0) {
            entry = e;
            break;
        }
    }
    if (!entry)
        fail(kNoTable, std::string("no table ") + argv[2]);
    MdbTableDef *table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table) || table->num_cols == 0 || table->num_cols > 256)
        fail(kDamaged, std::string("the definition of table ") + argv[2] + " cannot be read");

    std::vector<unsigned> wanted;
    for (int a = 3; a < argc; ++a) {
        unsigned found = table->num_cols;
        for (unsigned c = 0; c < table->num_cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            if (strcasecmp(col->name, argv[a]) == 0) {
                found = c;
                break;
            }
        }
        if (found == table->num_cols)
            fail(kNoColumn, std::string("no column ") + argv[a] + " in table " + argv[2]);
        wanted.push_back(found);
    }

    static char outBuf[1 << 16];
    setvbuf(stdout, outBuf, _IOFBF, sizeof outBuf);
    printf("KELVANE-MDB\t1\n");
    for (size_t i = 0; i < wanted.size(); ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, wanted[i]));
        printf(i ? "\t%d" : "%d", col->col_type);
    }
    putchar('\n');

    std::vector<MdbField> fields(table->num_cols + 1);
    std::vector<unsigned char> saved(static_cast<size_t>(pageSize));
    unsigned long rows = 0;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0)
            fail(kDamaged, "a row cannot be found on its page");
        // A row moved to another page leaves a pointer to it behind.
        const bool moved = (start & 0x4000) != 0;
        if (moved) {
            memcpy(saved.data(), mdb->pg_buf, saved.size());
            void *buf = nullptr;
            int off = 0;
            size_t len = 0;
            if (mdb_find_pg_row(mdb, int(mdb_get_int32(mdb->pg_buf, start & 0x1fff)), &buf, &off, &len) != 0)
                fail(kDamaged, "a moved row cannot be found");
            mdb_swap_pgbuf(mdb);
            start = off;
            size = len;
        }
        start &= 0x1fff;
        if (size == 0 || start + size > size_t(pageSize)
            || mdb_crack_row(table, start, size, fields.data()) < int(table->num_cols))
            fail(kDamaged, "a row cannot be read");
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (i)
                putchar('\t');
            putValue(mdb, static_cast<MdbColumn *>(g_ptr_array_index(table->columns, wanted[i])), fields[wanted[i]]);
        }
        putchar('\n');
        if (moved)
            memcpy(mdb->pg_buf, saved.data(), saved.size());
        ++rows;
    }
    if (rows != table->num_rows)
        fail(kDamaged, "the table holds fewer rows than its definition says");
    printf("END\t%lu\n", rows);
    fflush(stdout);
    return ferror(stdout) ? kDamaged : kOk;
}

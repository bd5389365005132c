// The SQL tokenizer and parser meet arbitrary Shift-JIS text (a default
// value comes from the database file): every outcome is 0 or one of the
// parse codes, a failure leaves no tree, and a parsed tree can be copied
// and reduced and evaluated against a result set without a cursor.
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool isParseCode(DWORD code)
{
    switch (code) {
    case ACDBSQL_E_SYNTAX:
    case ACDBSQL_E_DELETE:
    case ACDBSQL_E_FROM:
    case ACDBSQL_E_GROUPBY:
    case ACDBSQL_E_INSERT:
    case ACDBSQL_E_JOIN:
    case ACDBSQL_E_ORDERBY:
    case ACDBSQL_E_SELECT:
    case ACDBSQL_E_UPDATE:
    case ACDBSQL_E_WHERE:
        return true;
    default:
        return false;
    }
}

void check(DWORD code, const ACDBSqlNodePtr &tree, bool statement)
{
    if (code != 0) {
        if (!isParseCode(code) || tree)
            std::abort();
        return;
    }
    if (!tree) {
        if (!statement)
            std::abort(); // an expression always has a tree
        return;
    }
    ACDBSqlNodePtr copy = tree->Clone();
    if (!copy || copy->GetKind() != tree->GetKind())
        std::abort();
    if (statement)
        return;
    // Constant folding and evaluation run the operators on whatever the
    // text holds; a result set without a cursor has no record, so every
    // column read and index lookup raises "no current record".
    ACDBResultSet none;
    for (int pass = 0; pass < 2; ++pass) {
        try {
            ACDBSqlNodePtr result = pass ? tree->Evaluate(&none) : tree->Reduce(&none);
            if (!result)
                std::abort();
        } catch (ACDBException *e) {
            e->Delete();
        } catch (ACDBSqlException *e) {
            e->Delete();
        } catch (CNotSupportedException *e) {
            e->Delete();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    {
        ACDBSqlParser parser;
        ACDBSqlNodePtr tree;
        check(parser.ParseStatement(text.c_str(), tree), tree, true);
    }
    {
        ACDBSqlParser parser;
        ACDBSqlNodePtr tree;
        check(parser.ParseExpression(text.c_str(), tree), tree, false);
    }
    return 0;
}

#pragma once
// A compact text form of parse trees and values, written apart from the
// engine so that a test states the tree it expects.
#include "mail/addressdb/ACDBSqlNode.h"

#include <string>

namespace AddressDBTest {

// Values: NULL, TRUE, FALSE, i:5, d:2.5, 'text'. Columns: name, t.name,
// t.*. Operators: (op left right), (op left) for prefix ones, op! when
// negated. Lists [a, b], value lists {a, b}. Statements and clauses as
// (SELECT q columns from where group order) with - for an absent part.
std::string shape(const ACDBSqlNode *node);

} // namespace AddressDBTest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace zelandra::sql {

// The fields that a CREATE TABLE statement, as SQLite keeps it in sqlite_master,
// gives the column constraint CHECK (name <> '') (spacing, case of CHECK and the
// quoting of the name free): the SQLite engine's way of refusing the empty text.
// The statement is read token by token, comments dropped and quotes resolved, so
// that the same text inside a literal or a comment does not count.
QStringList refusingZeroLength(const QString& createTable);

}  // namespace zelandra::sql

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sqlite_ddl.h"

#include <deque>
#include <vector>

namespace zelandra::sql {

namespace {

// The text comes without its quotes, so the kind is what tells a quoted "CHECK" (Identifier) from
// the keyword (Word), and '' is a String with empty text. A token must not outlive the text it
// views.
struct Token {
  enum class Kind { Word, Identifier, String, Symbol };
  Kind kind;
  QStringView text;
};

// The tokens of an SQL statement, comments dropped, quotes resolved: enough to
// find a constraint without being fooled by the same text inside a literal. A
// token's text points into `sql`, or into `unescaped` for a quoted text that held
// a doubled quote; every table's statement is read on every open.
std::vector<Token> tokens(QStringView sql, std::deque<QString>& unescaped) {
  std::vector<Token> result;
  const qsizetype length = sql.size();
  qsizetype i = 0;
  // Starts with `i` on the opening quote and leaves it past the closing one. A quote left open
  // takes the rest of the statement.
  const auto quoted = [&](QChar close, Token::Kind kind) {
    const qsizetype start = ++i;
    bool doubled = false;
    while (i < length) {
      if (sql[i] == close) {
        // A doubled quote stands for one and does not close the text: 'it''s' is a single token.
        // Brackets have no such escape, so the first ] closes.
        if (close != QLatin1Char(']') && i + 1 < length && sql[i + 1] == close) {
          doubled = true;
          i += 2;
          continue;
        }
        break;
      }
      ++i;
    }
    QStringView text = sql.mid(start, i - start);
    if (i < length) ++i;  // the closing quote
    if (doubled) {
      const QString twice(2, close);
      // Adding at the end of a deque leaves its elements where they are, so the views of earlier
      // tokens stay valid.
      text = unescaped.emplace_back(text.toString().replace(twice, QString(close)));
    }
    result.push_back({kind, text});
  };
  const auto wordCharacter = [](QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c.unicode() >= 0x80;
  };
  while (i < length) {
    const QChar c = sql[i];
    // At the last character this holds one character only, so no two-character test can match.
    const QStringView pair = sql.mid(i, 2);
    if (c.isSpace()) {
      ++i;
    } else if (pair == u"--") {
      while (i < length && sql[i] != QLatin1Char('\n')) ++i;
    } else if (pair == u"/*") {
      const qsizetype end = sql.indexOf(u"*/", i + 2);
      i = end < 0 ? length : end + 2;
    } else if (c == QLatin1Char('\'')) {
      quoted(QLatin1Char('\''), Token::Kind::String);
    } else if (c == QLatin1Char('"')) {
      quoted(QLatin1Char('"'), Token::Kind::Identifier);
    } else if (c == QLatin1Char('`')) {
      quoted(QLatin1Char('`'), Token::Kind::Identifier);
    } else if (c == QLatin1Char('[')) {
      quoted(QLatin1Char(']'), Token::Kind::Identifier);
    } else if (wordCharacter(c)) {
      const qsizetype start = i;
      while (i < length && wordCharacter(sql[i])) ++i;
      result.push_back({Token::Kind::Word, sql.mid(start, i - start)});
    } else {
      // The pair must be one token, because refusingZeroLength looks for "<>" as a single symbol.
      const bool twoCharacters = pair == u"<>" || pair == u"!=" || pair == u"<=" || pair == u">=" ||
                                 pair == u"==" || pair == u"||";
      result.push_back({Token::Kind::Symbol, twoCharacters ? pair : sql.mid(i, 1)});
      i += twoCharacters ? 2 : 1;
    }
  }
  return result;
}

}  // namespace

QStringList refusingZeroLength(const QString& createTable) {
  std::deque<QString> unescaped;
  const std::vector<Token> all = tokens(createTable, unescaped);
  QStringList names;
  // Written as an addition because the size is unsigned: with fewer than six tokens, size() - 5
  // could wrap around.
  for (std::size_t i = 0; i + 5 < all.size(); ++i) {
    // For CHECK ("Name" <> '') the six tokens are CHECK, (, Name, <>, the empty string and ). A
    // longer condition, such as one going on with AND, fails at the sixth.
    const bool match =
        all[i].kind == Token::Kind::Word &&
        all[i].text.compare(QLatin1String("CHECK"), Qt::CaseInsensitive) == 0 &&
        all[i + 1].kind == Token::Kind::Symbol && all[i + 1].text == QLatin1String("(") &&
        (all[i + 2].kind == Token::Kind::Identifier || all[i + 2].kind == Token::Kind::Word) &&
        all[i + 3].kind == Token::Kind::Symbol && all[i + 3].text == QLatin1String("<>") &&
        all[i + 4].kind == Token::Kind::String && all[i + 4].text.isEmpty() &&
        all[i + 5].kind == Token::Kind::Symbol && all[i + 5].text == QLatin1String(")");
    // Copies the name, since the view may point into `unescaped`, which ends with this function.
    if (match) names.append(all[i + 2].text.toString());
  }
  return names;
}

}  // namespace zelandra::sql

// Readable GoogleTest messages for Qt's strings.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Global like QString itself, because GoogleTest finds PrintTo() by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& lines, std::ostream* out)
{
    *out << "{\n";
    // Quotes make empty strings and trailing spaces visible.
    for (const QString& line : lines) *out << "  \"" << line.toStdString() << "\"\n";
    *out << "}";
}

// The information of a PDF file (title, author ...) as pdfinfo of the system reads it, for the tests that write PDF files.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

// The value of one field of the document's information ("Title", "Author", "Pages"), read by
// pdfinfo (PDFINFO_EXE, found at configuration) in UTF-8; "" when the file has none.
inline std::string pdfInfoField(const QString& path, const QString& field) {
#ifdef PDFINFO_EXE
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral(PDFINFO_EXE), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    if (!pdfinfo.waitForFinished(20000) || pdfinfo.exitCode() != 0) return "<pdfinfo failed>";
    for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(field + QLatin1Char(':'))) return line.mid(field.size() + 1).trimmed().toStdString();
    }
    return "";
#else
    (void)path;
    (void)field;
    return "<no pdfinfo>";
#endif
}

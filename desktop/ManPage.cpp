// Writes the launcher's manual page, from the program's own option table,
// in the language given (ja or en) to the file named first; the build runs
// it once for each.
#include "app/CommandLine.h"

#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    const QByteArray language = argc == 5 ? QByteArray(argv[2]) : QByteArray();
    if (language != "ja" && language != "en") {
        std::fputs("usage: bplg_manpage OUTPUT ja|en VERSION DATE\n", stderr);
        return 2;
    }
    QFile out(QFile::decodeName(argv[1]));
    const QByteArray page =
        CommandLine::manPage(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]),
                             language == "en" ? CommandLine::ManLanguage::English : CommandLine::ManLanguage::Japanese)
            .toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.flush()) {
        std::fprintf(stderr, "bplg_manpage: %s\n", qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}

#include "core/ErrorText.h"

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

struct SystemReason
{
    int error;
    const char16_t *text;
};

const SystemReason SystemReasons[] = {
    {ENOSPC, u"ディスクがいっぱいです"},
    {EDQUOT, u"ディスクの使用量が上限に達しています"},
    {EROFS, u"読み取り専用のディスクです"},
    {EACCES, u"アクセスが許可されていません"},
    {EPERM, u"操作が許可されていません"},
    {ENOENT, u"ファイルまたはフォルダがありません"},
    {ENOTDIR, u"パスの途中にフォルダでないものがあります"},
    {EISDIR, u"ファイルではなくフォルダです"},
    {EEXIST, u"同じ名前のものが既にあります"},
    {ENOTEMPTY, u"フォルダが空ではありません"},
    {EIO, u"ディスクの読み書きでエラーが起きました"},
    {ENAMETOOLONG, u"名前が長すぎます"},
    {ELOOP, u"シンボリックリンクが循環しています"},
    {EFBIG, u"ファイルが大きすぎます"},
    {EMFILE, u"開いているファイルが多すぎます"},
    {ENFILE, u"開いているファイルが多すぎます"},
    {ENOMEM, u"メモリが足りません"},
    {EBUSY, u"使用中です"},
    {ETXTBSY, u"使用中です"},
    {EXDEV, u"別のディスクへは移せません"},
};

// Primary result codes; an extended code carries its primary code in the
// low byte.
struct SqliteReason
{
    int code;
    const char *english; // SQLite's own text for the code, nullptr when none is matched
    const char16_t *text;
};

const SqliteReason SqliteReasons[] = {
    {13, "database or disk is full", u"ディスクがいっぱいです"},
    {8, "attempt to write a readonly database", u"読み取り専用のため書き込めません"},
    {10, "disk I/O error", u"ディスクの読み書きでエラーが起きました"},
    {11, "database disk image is malformed", u"記録ファイルが壊れています"},
    {26, "file is not a database", u"データベースのファイルではありません"},
    {5, "database is locked", u"ほかのプログラムが記録ファイルを使っています"},
    {6, "database table is locked", u"ほかの処理が記録のテーブルを使っています"},
    {14, "unable to open database file", u"記録ファイルを開けません"},
    {3, "access permission denied", u"アクセスが許可されていません"},
    {7, "out of memory", u"メモリが足りません"},
    {9, "interrupted", u"処理が中断されました"},
    {4, nullptr, u"処理が中断されました"},
    {18, "string or blob too big", u"値が大きすぎます"},
    {19, nullptr, u"記録の制約に反しています"},
    {22, nullptr, u"大きなファイルを扱えません"},
    {1, nullptr, u"データベースの処理でエラーが起きました"},
};

QString withOriginal(const char16_t *text, const QString &original)
{
    const QString reason = QString::fromUtf16(text);
    return original.isEmpty() ? reason : QStringLiteral("%1（%2）").arg(reason, original.trimmed());
}

bool isJapanese(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x3000)
            return true;
    }
    return false;
}

// A text that already carries one of the reasons above: passing it through
// again must not wrap it twice. Qt's translated texts can still hold the
// system's or SQLite's English words ("database or disk is full
// トランザクションをコミットできません") and are explained by them.
bool isExplained(const QString &text)
{
    if (!isJapanese(text))
        return false;
    for (const SystemReason &reason : SystemReasons) {
        if (text.contains(QString::fromUtf16(reason.text)))
            return true;
    }
    for (const SqliteReason &reason : SqliteReasons) {
        if (text.contains(QString::fromUtf16(reason.text)))
            return true;
    }
    return false;
}

} // namespace

namespace ErrorText {

QString ofErrno(int error)
{
    const QString original = QString::fromLocal8Bit(std::strerror(error));
    for (const SystemReason &reason : SystemReasons) {
        if (reason.error == error)
            return withOriginal(reason.text, original);
    }
    return QStringLiteral("システムのエラー %1 です（%2）").arg(error).arg(original);
}

QString ofSqlite(int resultCode, const QString &original)
{
    const int primary = resultCode & 0xff;
    for (const SqliteReason &reason : SqliteReasons) {
        if (reason.code == primary)
            return withOriginal(reason.text, original);
    }
    return ofText(original);
}

QString ofText(const QString &original)
{
    if (original.isEmpty() || isExplained(original))
        return original;
    for (const SqliteReason &reason : SqliteReasons) {
        if (reason.english && original.contains(QLatin1String(reason.english), Qt::CaseInsensitive))
            return withOriginal(reason.text, original);
    }
    for (const SystemReason &reason : SystemReasons) {
        if (original.contains(QString::fromLocal8Bit(std::strerror(reason.error)), Qt::CaseInsensitive))
            return withOriginal(reason.text, original);
    }
    // Qt's own words in Japanese ("未知のエラー") say no more than these.
    if (isJapanese(original))
        return original;
    return withOriginal(u"処理に失敗しました", original);
}

} // namespace ErrorText

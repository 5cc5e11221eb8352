/*
 * Asks the editorconfig library which settings apply to a path and turns its name and value pairs
 * into the optional fields of Rules. rulesFor() drives the library and hands the pairs to take(),
 * which recognises the keys and converts their values. A failed parse returns rules that hold only
 * an error text. describe() goes the other way and writes the fields that are set as lines in
 * editorconfig form.
 */
#include "formatrules/editorconfigrules.h"

#include <QCoreApplication>
#include <QDir>

#include <editorconfig/editorconfig.h>

namespace velnora::EditorConfigRules {

namespace {

// Zero and negative numbers count as not understood, like text: "4" gives 4, while "0", "-2" and
// "tab" give no value.
std::optional<int> positive(const QString &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number <= 0)
        return std::nullopt;
    return number;
}

// An unset result differs from false: it means there is no rule, whereas false is a rule that says
// no.
std::optional<bool> boolean(const QString &value)
{
    if (value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// The library lowercases the values of the keys it knows.
void take(Rules &rules, const QString &name, const QString &value)
{
    if (name == QLatin1String("indent_style")) {
        // Any other word leaves the field as it was, so it stays unset unless an earlier pair set
        // it.
        if (value == QLatin1String("tab"))
            rules.indentWithTabs = true;
        else if (value == QLatin1String("space"))
            rules.indentWithTabs = false;
    } else if (name == QLatin1String("indent_size")) {
        // "tab" is resolved below, once tab_width is known.
        rules.indentSize = positive(value);
    } else if (name == QLatin1String("tab_width")) {
        rules.tabWidth = positive(value);
    } else if (name == QLatin1String("end_of_line")) {
        if (value == QLatin1String("lf"))
            rules.eol = EolLf;
        else if (value == QLatin1String("crlf"))
            rules.eol = EolCrLf;
        else if (value == QLatin1String("cr"))
            rules.eol = EolCr;
    } else if (name == QLatin1String("charset")) {
        // UTF-8 stands here twice because only the byte order mark tells its two charsets apart.
        // The encoding is a reference, so the string is copied only when it is assigned to the
        // rules.
        const struct
        {
            const char *charset;
            const QString &encoding;
            bool bom;
        } charsets[] = {{"utf-8", TextCodec::Utf8, false},
                        {"utf-8-bom", TextCodec::Utf8, true},
                        {"utf-16le", TextCodec::Utf16LE, true},
                        {"utf-16be", TextCodec::Utf16BE, true}};
        // An unknown charset matches no row and leaves encoding and bom both unset; wherever one
        // is set, the other is set with it.
        for (const auto &charset : charsets) {
            if (value == QLatin1String(charset.charset)) {
                rules.encoding = charset.encoding;
                rules.bom = charset.bom;
            }
        }
        if (value == QLatin1String("latin1")) {
            rules.encoding = QStringLiteral("ISO-8859-1");
            rules.bom = false;
        }
    } else if (name == QLatin1String("trim_trailing_whitespace")) {
        rules.trimTrailingWhitespace = boolean(value);
    } else if (name == QLatin1String("insert_final_newline")) {
        rules.insertFinalNewline = boolean(value);
    } else if (name == QLatin1String("max_line_length")) {
        // positive() never returns 0, so 0 is free to stand for "off", while an unset field means
        // that no length was given.
        rules.maxLineLength = value == QLatin1String("off") ? std::optional<int>(0) : positive(value);
    }
}

} // namespace

// bom is not asked, since it is set only along with encoding. The error is not asked either, so
// rules that hold nothing but an error count as empty.
bool Rules::isEmpty() const
{
    return !indentWithTabs && !indentSize && !tabWidth && !eol && !encoding && !trimTrailingWhitespace &&
           !insertFinalNewline && !maxLineLength;
}

QStringList Rules::describe() const
{
    QStringList keys;
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    if (indentWithTabs)
        keys.append(QStringLiteral("indent_style = ") +
                    (*indentWithTabs ? QStringLiteral("tab") : QStringLiteral("space")));
    // Shows the number in effect: indent_size = tab with a tab width of 8 reads "indent_size = 8".
    if (indentSize)
        keys.append(QStringLiteral("indent_size = %1").arg(*indentSize));
    if (tabWidth)
        keys.append(QStringLiteral("tab_width = %1").arg(*tabWidth));
    if (eol)
        keys.append(QStringLiteral("end_of_line = ") + TextCodec::eolName(*eol).toLower());
    if (encoding)
        keys.append(QStringLiteral("charset = ") + TextCodec::encodingLabel(*encoding, bom.value_or(false)));
    if (trimTrailingWhitespace)
        keys.append(QStringLiteral("trim_trailing_whitespace = ") + flag(*trimTrailingWhitespace));
    if (insertFinalNewline)
        keys.append(QStringLiteral("insert_final_newline = ") + flag(*insertFinalNewline));
    // The 0 that take() stores for "off" is turned back into that word.
    if (maxLineLength)
        keys.append(QStringLiteral("max_line_length = ") +
                    (*maxLineLength > 0 ? QString::number(*maxLineLength) : QStringLiteral("off")));
    return keys;
}

Rules rulesFor(const QString &absolutePath)
{
    Rules rules;
    // From here on each way out has to destroy the handle.
    editorconfig_handle handle = editorconfig_handle_init();
    if (!handle)
        return rules;
    // Resolves dots and doubled separators by text alone, so the file need not exist:
    // "/p/a/../b.c" becomes "/p/b.c". The byte array is a named variable because the library is
    // given a pointer into it.
    const QByteArray path = QDir::cleanPath(absolutePath).toLocal8Bit();
    const int status = editorconfig_parse(path.constData(), handle);
    // A positive status is the number of the line that could not be parsed, a negative one an
    // error without a line, for which the library has a message.
    if (status != 0) {
        const char *file = editorconfig_handle_get_err_file(handle);
        rules.error = status > 0 ? QCoreApplication::translate("velnora::EditorConfigRules",
                                                               "Zeile %1 von %2 ist nicht lesbar")
                                       .arg(status)
                                       .arg(file ? QString::fromLocal8Bit(file) : QString())
                                 : QString::fromUtf8(editorconfig_get_error_msg(status));
        // The name of the faulty file belongs to the handle, so the message is put together before
        // this.
        editorconfig_handle_destroy(handle);
        return rules;
    }
    const int count = editorconfig_handle_get_name_value_count(handle);
    QString indentSizeValue;
    for (int i = 0; i < count; ++i) {
        const char *name = nullptr;
        const char *value = nullptr;
        editorconfig_handle_get_name_value(handle, i, &name, &value);
        if (!name || !value)
            continue;
        const QString key = QString::fromUtf8(name);
        // take() turns "tab" into an unset size, so the raw value is kept for the step after the
        // loop. It has to wait until then because tab_width may come later in the list.
        if (key == QLatin1String("indent_size"))
            indentSizeValue = QString::fromUtf8(value);
        take(rules, key, QString::fromUtf8(value));
    }
    // The names and values point into the handle's memory; by now they have been copied into
    // strings.
    editorconfig_handle_destroy(handle);
    // indent_size = tab takes the tab width; the library supplies tab_width then when it is
    // not given.
    if (indentSizeValue == QLatin1String("tab"))
        rules.indentSize = rules.tabWidth;
    return rules;
}

} // namespace velnora::EditorConfigRules

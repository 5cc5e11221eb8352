/*
 * Drives a stream reader over the input and hands each token to an auto-indenting writer that
 * appends to one string. Nothing is built in memory as a tree, so nesting is tracked by the
 * writer's own stack of open elements. Once the reader stops, its error state decides whether the
 * collected string is finished and returned or dropped in favour of a position and message.
 */
#include "text/xmlformat.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velnora::XmlFormat {

Result format(const QString &xml, const QString &lineBreak)
{
    QXmlStreamReader reader(xml);
    // Prefixes and xmlns attributes are written back as they were written.
    reader.setNamespaceProcessing(false);
    QString out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // The reader reports this token even for input without a declaration; the version is then
        // empty, so none is invented.
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty()) {
                if (reader.isStandaloneDocument())
                    writer.writeStartDocument(reader.documentVersion().toString(), true);
                else
                    writer.writeStartDocument(reader.documentVersion().toString());
            }
            break;
        case QXmlStreamReader::DTD:
            writer.writeDTD(reader.text().toString());
            break;
        case QXmlStreamReader::StartElement:
            writer.writeStartElement(reader.qualifiedName().toString());
            writer.writeAttributes(reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        // CDATA is tested first, so a section holding only blanks survives. Blank text is dropped
        // even between inline elements: "<b>x</b> <i>y</i>" loses its space.
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else if (!reader.isWhitespace())
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader.name().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                              reader.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
    Result result;
    // Output written before the fault is discarded: text stays empty and ok stays false.
    if (reader.hasError()) {
        result.line = reader.lineNumber();
        // The reader counts the characters it has read on the line: the column of the one it
        // stopped at.
        result.column = qMax(reader.columnNumber(), qint64(1));
        result.error = reader.errorString();
        return result;
    }
    writer.writeEndDocument();
    // The writer starts with a line break when there is no declaration; the result starts
    // with the document.
    while (out.startsWith(QLatin1Char('\n')))
        out.remove(0, 1);
    // Done last on the whole string, so line feeds inside text, comments and CDATA change along
    // with those from indenting.
    if (lineBreak != QLatin1String("\n"))
        out.replace(QLatin1Char('\n'), lineBreak);
    result.ok = true;
    result.text = std::move(out);
    return result;
}

} // namespace velnora::XmlFormat

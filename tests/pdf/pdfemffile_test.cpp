// Metafiles made by other programs, through the same path as `tessarin-build --emf-to-pdf`.

#include "pdftesting.h"

#include "pdf/emftopdf.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tess;
using namespace tess::pdftest;

namespace {

/// A fixture under tests/data/pdf: found through TESS_TEST_DATA, or beside this source file.
QString dataFile(const QString& name)
{
    QString data = qEnvironmentVariable("TESS_TEST_DATA");
    if (data.isEmpty())
        data = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../data";
    return data + "/pdf/" + name;
}

TEST(PdfEmfFile, LibreOfficeDrawingTranslates)
{
    // Exported by LibreOffice Draw from libreoffice-drawing.svg: mapping mode records, clip
    // records and comments (all skipped), polygons, fonts and text.
    QTemporaryDir dir;
    const QString out = dir.filePath("drawing.pdf");
    std::string error;
    ASSERT_EQ(emfFileToPdf(dataFile("libreoffice-drawing.emf").toStdString(), out.toStdString(), error), 0)
        << error;
    EXPECT_EQ(qpdfProblems(out), "");
    // The page takes the metafile's frame: 99.61 x 46.69 mm.
    EXPECT_TRUE(runTool("pdfinfo", {out}).out.contains("283 x 133 pts"));
    const QString text = pdfText(out);
    EXPECT_TRUE(text.contains("Outside metafile")) << text.toStdString();
    EXPECT_TRUE(text.contains("Second line 42")) << text.toStdString();
    EXPECT_TRUE(readAll(out).contains("/BaseFont/LiberationSans/"));
    EXPECT_TRUE(readAll(out).contains("/BaseFont/LiberationSerif/"));
    EXPECT_EQ(runTool("pdftoppm", {"-r", "20", "-png", out, dir.filePath("page")}).exitCode, 0);
}

TEST(PdfEmfFile, OwnRecordingRoundTrip)
{
    // A metafile built record by record, written to disk and translated from there.
    QTemporaryDir dir;
    const QString emf = dir.filePath("own.emf");
    {
        QFile file(emf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EmfBuilder().font(1, -20, u"Arial").select(1).textW(96, 96, u"From disk").finish());
    }
    std::string error;
    ASSERT_EQ(emfFileToPdf(emf.toStdString(), defaultPdfPathFor(emf.toStdString()), error), 0) << error;
    const QString pdf = dir.filePath("own.pdf");
    EXPECT_EQ(qpdfProblems(pdf), "");
    EXPECT_TRUE(pdfText(pdf).contains("From disk")) << pdfText(pdf).toStdString();
}

TEST(PdfEmfFile, FilesThatCannotBeTranslated)
{
    QTemporaryDir dir;
    std::string error;
    EXPECT_EQ(emfFileToPdf(dir.filePath("none.emf").toStdString(), dir.filePath("x.pdf").toStdString(), error), 1);
    EXPECT_NE(error.find("Cannot open"), std::string::npos) << error;

    const QString text = dir.filePath("text.emf");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some text, no metafile at all");
    }
    error.clear();
    EXPECT_EQ(emfFileToPdf(text.toStdString(), dir.filePath("x.pdf").toStdString(), error), 1);
    EXPECT_NE(error.find("is not an enhanced metafile"), std::string::npos) << error;
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
}

} // namespace

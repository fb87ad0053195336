#include "arrowpictures.h"

#include <QFileInfo>
#include <QImageReader>

namespace tess {

QImage loadPicture(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw TPictureError(reader.errorString().toStdString());
    return image;
}

namespace {

QImage builtIn(const char* resource)
{
    QImage image(QString::fromLatin1(resource));
    if (image.isNull())  // the embedded files are part of the library; this is a build fault
        throw std::logic_error(std::string("built-in arrow picture missing: ") + resource);
    return image;
}

bool loadIfExists(const QString& path, QImage& target)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    target = loadPicture(path);
    return true;
}

} // namespace

TArrowPictures::TArrowPictures()
    : m_prior(builtInPrior()), m_next(builtInNext())
{
}

QImage TArrowPictures::builtInPrior()
{
    static const QImage image = builtIn(":/arrows/prior.gif");
    return image;
}

QImage TArrowPictures::builtInNext()
{
    static const QImage image = builtIn(":/arrows/next.gif");
    return image;
}

void TArrowPictures::useBuiltIn()
{
    m_prior = builtInPrior();
    m_next = builtInNext();
}

bool TArrowPictures::loadPrior(const QString& path)
{
    return loadIfExists(path, m_prior);
}

bool TArrowPictures::loadNext(const QString& path)
{
    return loadIfExists(path, m_next);
}

} // namespace tess

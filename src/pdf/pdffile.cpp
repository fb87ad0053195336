#include "pdf/pdffile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tess {

TPdfFile::TPdfFile(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")), m_path(path)
{
    if (!m_file)
        throw std::runtime_error("Cannot create file \"" + path + "\". " + std::strerror(errno));
}

TPdfFile::~TPdfFile() = default;

void TPdfFile::write(std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) != bytes.size())
        m_failed = true;
    m_size += static_cast<long long>(bytes.size());
}

int TPdfFile::beginObject(int number, bool dict)
{
    if (number == 0) {
        m_offsets.push_back(m_size);
        number = static_cast<int>(m_offsets.size());
    } else {
        m_offsets[static_cast<std::size_t>(number - 1)] = m_size;
    }
    write(std::to_string(number) + " 0 obj");
    if (dict)
        write("<<");
    return number;
}

void TPdfFile::endObject(bool dict)
{
    write(dict ? ">>endobj\r\n" : "endobj\r\n");
}

int TPdfFile::reserve()
{
    m_offsets.push_back(m_size);
    return static_cast<int>(m_offsets.size());
}

void TPdfFile::patchStart(std::string_view bytes)
{
    if (std::fseek(m_file.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) != bytes.size() ||
        std::fseek(m_file.get(), 0, SEEK_END) != 0)
        m_failed = true;
}

void TPdfFile::close()
{
    if (!m_file)
        return;
    bool ok = std::fflush(m_file.get()) == 0 && !m_failed;
    ok = std::fclose(m_file.release()) == 0 && ok;
    if (!ok)
        throw std::runtime_error("Cannot write file \"" + m_path + "\"");
}

} // namespace tess

#pragma once
// The PDF file being written: sequential output, the object offset table and the object
// framing ("n 0 obj" ... "endobj"). Internal to the PDF writer.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class TPdfFile {
public:
    /// Creates (replaces) the file; throws std::runtime_error when it cannot be created.
    explicit TPdfFile(const std::string& path);
    ~TPdfFile();
    TPdfFile(const TPdfFile&) = delete;
    TPdfFile& operator=(const TPdfFile&) = delete;

    void write(std::string_view bytes);
    /// Bytes written so far.
    long long size() const { return m_size; }

    /// Begins object `number`, taking a new number when it is 0; stores the offset and writes
    /// "n 0 obj" (and "<<" when dict). Returns the number.
    int beginObject(int number = 0, bool dict = false);
    /// Writes ">>" (when dict), "endobj" and CR LF.
    void endObject(bool dict = false);
    /// Takes a new number whose offset is stored when the object is begun.
    int reserve();
    /// Number of objects numbered so far.
    int objectCount() const { return static_cast<int>(m_offsets.size()); }
    long long offset(int number) const { return m_offsets[static_cast<std::size_t>(number - 1)]; }

    /// Overwrites bytes at the start of the file (the header line) and returns to the end.
    void patchStart(std::string_view bytes);
    /// Flushes and closes; throws std::runtime_error when the data could not be written.
    void close();

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> m_file;
    std::string m_path;
    long long m_size = 0;
    bool m_failed = false;
    std::vector<long long> m_offsets;
};

} // namespace tess

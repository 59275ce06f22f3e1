#include "platform/matfile.h"

#include "platform/error.h"

#include <matio.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zk {

namespace {

mat_t* asMat(void* p) { return static_cast<mat_t*>(p); }

void writeVar(mat_t* mat, const std::string& path, matvar_t* var, bool compress) {
    if (!var) throw Error("Cannot write " + path + ": out of memory");
    errno = 0;
    int rc = Mat_VarWrite(mat, var, compress ? MAT_COMPRESSION_ZLIB : MAT_COMPRESSION_NONE);
    const int err = errno;
    Mat_VarFree(var);
    if (rc != 0) throw Error(withReason("Cannot write " + path, err));
}

template <class T>
void copyNumbers(const matvar_t* v, size_t n, std::vector<double>& out) {
    const T* d = static_cast<const T*>(v->data);
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<double>(d[i]);
}

bool readNumbers(const matvar_t* v, size_t n, std::vector<double>& out) {
    switch (v->class_type) {
    case MAT_C_DOUBLE: copyNumbers<double>(v, n, out); return true;
    case MAT_C_SINGLE: copyNumbers<float>(v, n, out); return true;
    case MAT_C_INT8: copyNumbers<int8_t>(v, n, out); return true;
    case MAT_C_UINT8: copyNumbers<uint8_t>(v, n, out); return true;
    case MAT_C_INT16: copyNumbers<int16_t>(v, n, out); return true;
    case MAT_C_UINT16: copyNumbers<uint16_t>(v, n, out); return true;
    case MAT_C_INT32: copyNumbers<int32_t>(v, n, out); return true;
    case MAT_C_UINT32: copyNumbers<uint32_t>(v, n, out); return true;
    case MAT_C_INT64: copyNumbers<int64_t>(v, n, out); return true;
    case MAT_C_UINT64: copyNumbers<uint64_t>(v, n, out); return true;
    default: return false;
    }
}

bool readChars(const matvar_t* v, size_t n, std::string& out) {
    out.resize(n);
    switch (v->data_type) {
    case MAT_T_UINT8:
    case MAT_T_INT8:
    case MAT_T_UTF8:
        if (v->data_size != 1) return false;
        std::memcpy(out.data(), v->data, n);
        return true;
    case MAT_T_UINT16:
    case MAT_T_INT16:
    case MAT_T_UTF16: {
        const uint16_t* d = static_cast<const uint16_t*>(v->data);
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(d[i] & 0xFF);
        return true;
    }
    default: return false;
    }
}

MatArray convert(const matvar_t* v) {
    MatArray a;
    a.name = v->name ? v->name : "";
    if (v->rank != 2 || v->isComplex) return a;
    a.rows = v->dims[0];
    a.cols = v->dims[1];
    const size_t n = a.size();
    if (n > 0 && !v->data) return a;
    if (v->class_type == MAT_C_CHAR) {
        if (n == 0 || readChars(v, n, a.chars)) a.kind = MatArray::Kind::Char;
    } else if (v->class_type == MAT_C_EMPTY || n == 0) {
        a.kind = MatArray::Kind::Numeric;
    } else if (readNumbers(v, n, a.numbers)) {
        a.kind = MatArray::Kind::Numeric;
    }
    return a;
}

} // namespace

MatWriter::MatWriter(const std::string& path, bool compress) : compress_(compress), path_(path) {
    errno = 0;
    mat_ = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT5);
    if (!mat_) throw Error(withReason("Cannot create " + path, errno));
}

MatWriter::~MatWriter() {
    if (mat_) Mat_Close(asMat(mat_));
}

void MatWriter::numbers(const std::string& name, size_t rows, size_t cols, const double* data) {
    size_t dims[2] = {rows, cols};
    matvar_t* v = Mat_VarCreate(name.c_str(), MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, const_cast<double*>(data),
                                MAT_F_DONT_COPY_DATA);
    writeVar(asMat(mat_), path_, v, compress_);
}

void MatWriter::chars(const std::string& name, size_t rows, size_t cols, const char* data) {
    size_t dims[2] = {rows, cols};
    matvar_t* v = Mat_VarCreate(name.c_str(), MAT_C_CHAR, MAT_T_UINT8, 2, dims, const_cast<char*>(data),
                                MAT_F_DONT_COPY_DATA);
    writeVar(asMat(mat_), path_, v, compress_);
}

void MatWriter::close() {
    if (!mat_) return;
    errno = 0;
    int rc = Mat_Close(asMat(mat_));
    mat_ = nullptr;
    if (rc != 0) throw Error(withReason("Cannot write " + path_, errno));
}

std::vector<MatArray> readMatFile(const std::string& path, const std::set<std::string>& wanted) {
    mat_t* mat = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
    if (!mat) throw Error("Cannot read " + path + " as a MAT-file");
    std::vector<std::string> names;
    while (matvar_t* info = Mat_VarReadNextInfo(mat)) {
        if (info->name && wanted.count(info->name)) names.emplace_back(info->name);
        Mat_VarFree(info);
    }
    std::vector<MatArray> out;
    for (const std::string& name : names) {
        matvar_t* v = Mat_VarRead(mat, name.c_str());
        if (!v) {
            Mat_Close(mat);
            throw Error("Cannot read the variable " + name + " of " + path);
        }
        out.push_back(convert(v));
        Mat_VarFree(v);
    }
    Mat_Close(mat);
    return out;
}

} // namespace zk

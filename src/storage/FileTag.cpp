// FileTag: signature and version checks. See FileTag.h.
#include "storage/FileTag.h"

#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"

namespace tome {

Bytes FileTag::encode() const
{
    ByteWriter out(format::kTagSize);
    // Each text is written into a NUL-padded slot (7 bytes, then 5) with room for a NUL, and the
    // two slots fill the 12-byte tag.
    out.text(signature, format::kSignatureSize, format::kSignatureSize - 1);
    out.text(version, format::kVersionSize, format::kVersionSize - 1);
    return std::move(out).data();
}

FileTag FileTag::decode(ByteReader& in)
{
    FileTag tag;
    // Reading allows text to fill the whole slot; validate() judges what comes out.
    tag.signature = in.text(format::kSignatureSize, format::kSignatureSize);
    tag.version = in.text(format::kVersionSize, format::kVersionSize);
    return tag;
}

void FileTag::validate(const std::string& fileName) const
{
    if (signature != format::kSignature)
        throw Error("Database file '" + fileName + "' is a invalid TomeDB");
    if (version == "1.00")
        throw Error("Version 1.00 is not compatible");
    // This is plain string order: 10.0 sorts before 2.0 and is accepted, while 2.1 sorts after it
    // and is refused.
    if (version > std::string(format::kVersion))
        throw Error("Version of database file is too High");
}

} // namespace tome

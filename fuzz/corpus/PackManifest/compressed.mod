<?xml version="1.1" encoding="UTF-8" standalone="yes" ?>
<FILE type="VFSM" hash="0" providerCert="18446744073709551615" author="Resource Manager" lastmodified="Resource Manager" version="0" format="1" engine="42">
    <Priority value="U32: 2" />
    <Name value="STR: m.mod" md5="U64: 0" physicalSize="U64: 0" />
    <FileList>
        <File alias="STR: root://stream.bin" source="STR: data.tvx" virtual="BOL: 0" size="U64: 919" originalSize="U64: 3000" compression="ENM: CM_COMPRESS" offset="U64: 64" md5="U64: 0" type="ENM: PT_UNKNOWN" seekTableSize="U32: 0" randomAccess="BOL: 0" />
        <File alias="STR: root://chunked.bin" source="STR: data.tvx" virtual="BOL: 0" size="U64: 2750" originalSize="U64: 3000" compression="ENM: CM_COMPRESS" offset="U64: 983" md5="U64: 0" type="ENM: PT_BINARY" seekTableSize="U32: 48" randomAccess="BOL: 1" />
    </FileList>
</FILE>

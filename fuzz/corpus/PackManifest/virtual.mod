<?xml version="1.1" encoding="UTF-8" standalone="yes" ?>
<FILE type="VFSM" hash="0" providerCert="18446744073709551615" author="Resource Manager" lastmodified="Resource Manager" version="0" format="1" engine="42">
    <Priority value="U32: 3" />
    <Name value="STR: m.mod" md5="U64: 0" physicalSize="U64: 0" />
    <FileList>
        <File alias="STR: target.txt" source="STR: data.tvx" virtual="BOL: 0" size="U64: 64" originalSize="U64: 64" compression="ENM: CM_STORE" offset="U64: 0" md5="U64: 0" type="ENM: PT_UNKNOWN" seekTableSize="U32: 0" randomAccess="BOL: 0" />
        <File alias="STR: root://part.txt" source="STR: target.txt" virtual="BOL: 1" size="U64: 20" originalSize="U64: 20" compression="ENM: CM_STORE" offset="U64: 10" md5="U64: 0" type="ENM: PT_UNKNOWN" seekTableSize="U32: 0" randomAccess="BOL: 0" />
        <File alias="STR: root://whole.txt" source="STR: target.txt" virtual="BOL: 1" size="U64: 64" originalSize="U64: 64" compression="ENM: CM_STORE" offset="U64: 18446744073709551615" md5="U64: 0" type="ENM: PT_UNKNOWN" seekTableSize="U32: 0" randomAccess="BOL: 0" />
    </FileList>
</FILE>

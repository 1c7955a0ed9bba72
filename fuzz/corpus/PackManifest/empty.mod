<?xml version="1.1" encoding="UTF-8" standalone="yes" ?>
<FILE type="VFSM" hash="0" providerCert="18446744073709551615" author="Resource Manager" lastmodified="Resource Manager" version="0" format="1" engine="42">
    <Priority value="U32: 0" />
    <Name value="STR: m.mod" md5="U64: 1" physicalSize="U64: 3733" />
    <FileList />
</FILE>

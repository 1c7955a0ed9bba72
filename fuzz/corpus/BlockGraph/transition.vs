<?xml version="1.1" encoding="UTF-8" standalone="yes" ?>
<FILE type="VASC" hash="0" providerCert="6084200876810920819" author="" lastmodified="root" version="1" format="1" engine="42">
    <VIS_BLOCKS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 40.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: node" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,4" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_floatValue="FLT: 0.000000" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 120.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: node" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,1" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" />
        </BLOCK_VIS>
    </VIS_BLOCKS>
    <BLOCKS_TRANSITIONS>
        <TRANSITION m_src="I32: 0" m_dst="I32: 1" m_pin="I32: 1" />
    </BLOCKS_TRANSITIONS>
</FILE>

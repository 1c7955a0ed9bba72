<?xml version="1.1" encoding="UTF-8" standalone="yes" ?>
<FILE type="VASC" hash="0" providerCert="6084200876810920819" author="" lastmodified="root" version="1" format="1" engine="42">
    <VIS_BLOCKS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 80.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Block_Float" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,16777220" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 1" m_IsMultiChangePerFrame="BOL: 0" m_opType="I32: 1" m_argIndex="I32: 0">
                <BLOCK_BASE GUID="GID: 0,4" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_floatValue="FLT: 2.500000" />
            </VASBLOCK>
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 120.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Caller" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,1" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 90.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Container" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,2048" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 120.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: ContainerOp" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,4096" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_opType="I32: 1" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 120.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: EntryPoint" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,8388608" m_extendedPinsCount="U32: 2" m_IsVirtual="BOL: 1" m_IsMultiChangePerFrame="BOL: 0" m_opType="I32: 1">
                <EXTPARAMS type="GID: 0,0" name="STR: Block" direction="BYT: 1" />
            </VASBLOCK>
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 50.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Float" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,4" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_floatValue="FLT: 7.500000" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 140.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: FloatOp" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,132" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_floatValue="FLT: 8.500000" m_opType="I32: 1" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 80.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Block_Float" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,2097156" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 1" m_IsMultiChangePerFrame="BOL: 0" m_opType="I32: -1">
                <BLOCK_BASE GUID="GID: 0,4" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_floatValue="FLT: 9.500000" />
            </VASBLOCK>
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 70.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Integer" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,2" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_intValue="I64: 0" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 80.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: IntegerOp" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,66" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_intValue="I64: 0" m_opType="I32: 1" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 100.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Matrix" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,16" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_matrixValue="MAT: 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 180.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: MatrixOp" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,528" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_matrixValue="MAT: 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000" m_opType="I32: 1" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 40.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Text" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,32" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_stringValue="STR: words" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 180.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: TextOp" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,1056" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_stringValue="STR: words" m_opType="I32: 1" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 80.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Block_Float" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK m_IsReference="BOL: 1" GUID="GID: 0,67108868" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 1" m_IsMultiChangePerFrame="BOL: 0" m_inputType="I32: 1">
                <BLOCK_BASE GUID="GID: 0,4" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_floatValue="FLT: 16.500000" />
            </VASBLOCK>
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 100.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: Vector" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,8" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_vectorValue="VEC: 0.000000 0.000000 0.000000 0.000000" />
        </BLOCK_VIS>
        <BLOCK_VIS m_x="FLT: 1.000000" m_y="FLT: 2.000000" m_z="FLT: 0.500000" m_w="FLT: 160.000000" m_h="FLT: 30.000000" m_color="U32: 4279312947" m_shortcut="BOL: 0" m_name="STR: VectorOp" m_ghostParent="I32: -1" m_parentFolder="I32: -1" m_shapeAnchor="I32: -1" m_IsFolder="BOL: 0" m_IsShape="BOL: 0" m_IsLocked="BOL: 0">
            <VASBLOCK GUID="GID: 0,264" m_extendedPinsCount="U32: 0" m_IsVirtual="BOL: 0" m_IsMultiChangePerFrame="BOL: 0" m_vectorValue="VEC: 0.000000 0.000000 0.000000 0.000000" m_opType="I32: 1" />
        </BLOCK_VIS>
    </VIS_BLOCKS>
    <BLOCKS_TRANSITIONS />
</FILE>

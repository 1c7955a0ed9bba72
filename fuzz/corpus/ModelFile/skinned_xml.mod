<?xml version="1.1" encoding="ISO-8859-2" standalone="yes" ?>
<FILE type="MODL" hash="0" providerCert="1297040460" author="model-samples" lastmodified="" version="1" format="0" engine="0">
    <Root>
        <Mesh Name="STR: Cube" SelfMatrix="MAT: 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000" Flags="U32: 0" LodLevel="U32: 0">
            <Material ShaderName="STR: Default.shd" NumShells="U32: 1" ShellsDistance="FLT: 0.000000" Tex0Name="STR: Cube.dds" />
            <Indices _ArrayDataType_="4" _ArrayLength_="72" Count="U32: 36">w1qkw1ilw1qnw1mlx1qgw1ylx1qjw12ly1qsw1Cly1qvw1Glz1qow1Slz1qrw1Wl01q0w0il01q3w0ml11qww0yl11qzw02l</Indices>
            <Vertexes _ArrayDataType_="10" _ArrayLength_="576" Count="U32: 24" Format="U32: 33">w1ol/FqlQ+Wlw9qaPKVS3Fqlw1qlw9qaw1ol/FqlQ+Wlw9oaPKVS3FqlQ2Wlw9qaw1ol/FqlQ2Wlw9oaPKVS3FqlQ2Wlw1qlw1ol/FqlQ2Wlw9qaPKVS3Fqlw1qlw1qlw1olfFqlQ+Wlw9oaw6ZS3Fqlw1qlw9qaw1olfFqlQ+Wlw9qaw6ZS3FqlQ2Wlw9qaw1olfFqlQ2Wlw9qaw6ZS3FqlQ2Wlw1qlw1olfFqlQ2Wlw9oaw6ZS3Fqlw1qlw1qlw1olfFqlQ2Wlw9qaPKda3Fqlw1qlw9qaw1ol/FqlQ2Wlw9qaPKda3FqlQ2Wlw9qaw1ol/FqlQ2Wlw9oaPKda3FqlQ2Wlw1qlw1olfFqlQ2Wlw9oaPKda3Fqlw1qlw1qlw1olfFqlQ+Wlw9oaPFtV3Fqlw1qlw9qaw1ol/FqlQ+Wlw9oaPFtV3FqlQ2Wlw9qaw1ol/FqlQ+Wlw9qaPFtV3FqlQ2Wlw1qlw1olfFqlQ+Wlw9qaPFtV3Fqlw1qlw1qlw1olfFqlQ+Wlw9qaPKdS/Fqlw1qlw9qaw1ol/FqlQ+Wlw9qaPKdS/FqlQ2Wlw9qaw1ol/FqlQ2Wlw9qaPKdS/FqlQ2Wlw1qlw1olfFqlQ2Wlw9qaPKdS/Fqlw1qlw1qlw1ol/FqlQ+Wlw9oaPKeiw1qlw1qlw9qaw1olfFqlQ+Wlw9oaPKeiw1qlQ2Wlw9qaw1olfFqlQ2Wlw9oaPKeiw1qlQ2Wlw1qlw1ol/FqlQ2Wlw9oaPKeiw1qlw1qlw1ql</Vertexes>
        </Mesh>
        <Mesh Name="STR: Skin" SelfMatrix="MAT: 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 5.000000 0.000000 0.000000 1.000000" Flags="U32: 0" LodLevel="U32: 0">
            <Material ShaderName="STR: Default.shd" NumShells="U32: 1" ShellsDistance="FLT: 0.000000" />
            <Vertexes _ArrayDataType_="10" _ArrayLength_="96" Count="U32: 3" Format="U32: 8264">w1qlw1qlQ2Wlw1qlPFqlw1qlw1qlQ6Vaw1ql/FqlQ2Wlw9oaw1olfFqlw1paw1qlwlqlwz4lPKWlw1qlw1qlw1qlQ2Wlw9oaw1qlw6Wlw1qnw1qlC9paPFqlQ2Wlw1ql</Vertexes>
            <Bones Count="U32: 2">
                <BonesMD5 _ArrayDataType_="15" _ArrayLength_="16">0kulw1qlw1qH4Vqlw1qlww==</BonesMD5>
                <BindPose _ArrayDataType_="17" _ArrayLength_="128">w1ol/Fqlw1qlw1qlw1qlw1qlw1qlw9qaw1qlw1qlw1qlw1qlw1qlw1qlQ2Wlw1qlw1ol/Fqlwxqlwxrlw1ol/Fqlwxqlw1qlw1qlw1qlw1qlw1qlw1ol/Fqlw1qlw1qlw1qlw1qlw1qlw9qaw1qlw1qlw1qlw9oaw1qlw1qlQ2U=</BindPose>
            </Bones>
        </Mesh>
    </Root>
</FILE>

<?xml version="1.1" encoding="ISO-8859-2" standalone="yes" ?>
<FILE type="MODL" hash="0" providerCert="1297040460" author="model-samples" lastmodified="" version="1" format="0" engine="0">
    <Root>
        <BlendShape Name="STR: Face" SelfMatrix="MAT: 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000" Flags="U32: 0" LodLevel="U32: 0">
            <Material ShaderName="STR: Default.shd" NumShells="U32: 1" ShellsDistance="FLT: 0.000000" />
            <Indices _ArrayDataType_="4" _ArrayLength_="12" Count="U32: 6">w1qkw1ilw1qnw1ml</Indices>
            <Vertexes _ArrayDataType_="10" _ArrayLength_="96" Count="U32: 4" Format="U32: 33">w1ol/FqlQ+Wlw9oaPKeiw1qlw1qlw9qaw1olfFqlQ+Wlw9oaPKeiw1qlQ2Wlw9qaw1olfFqlQ2Wlw9oaPKeiw1qlQ2Wlw1qlw1ol/FqlQ2Wlw9oaPKeiw1qlw1qlw1ql</Vertexes>
            <BlendShapes Count="U32: 1">
                <BlendShape Name="STR: Smile">
                    <Target Index="U32: 0" FirstVertex="U32: 0" LastVertex="U32: 2">
                        <BlendData _ArrayDataType_="16" _ArrayLength_="32" Count="U32: 2">w1ol/Fqlw1qlw1qlw1qlw1qlwxqlw1qlw1qlw1qlw1o=</BlendData>
                    </Target>
                    <Target Index="U32: 1" FirstVertex="U32: 1" LastVertex="U32: 4">
                        <BlendData _ArrayDataType_="16" _ArrayLength_="48" Count="U32: 3">w1qlw1qlQ2Wlw1qlw1qlw1qlw1qlw1rlw1qlw1qlw1qlw1qlw1rlg1qlw1qlw1ql</BlendData>
                    </Target>
                    <Keys _ArrayDataType_="8" _ArrayLength_="24" Count="U32: 3">w1qlw1qlw1qvw1qlw1ol/E6lw1qlw1rl</Keys>
                </BlendShape>
            </BlendShapes>
        </BlendShape>
    </Root>
</FILE>

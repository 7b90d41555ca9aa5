# The product's layers from the bottom up, in the order of the README's Layout table: a layer's
# sources may include those of the layers before it, never those after. Folders joined by "|"
# stand side by side and include neither each other; a folder's sub-folders belong to its layer.
# The build adds the folders in this order, and the include_order test holds every include and
# the README's table to it.
set(HALVORAN_LAYERS
    platform core net archive game mods launch content services resources
    "ui/theme|ui/logic" ui/widgets ui/window selftest app)

# Tests, benchmarks and fuzz targets stand above every layer: they may include any of them, and
# no layer includes them.
set(HALVORAN_ABOVE_LAYERS tests bench fuzz)

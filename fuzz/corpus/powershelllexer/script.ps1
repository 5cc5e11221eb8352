<# block
   comment #>
function Get-Thing([string]$Name, [int]$Count = 3) {
    $text = @"
here $Name
"@
    if ($Count -gt 2 -and $Name -ilike 'a*') { Write-Host "x: $($Count + 1)" -ForegroundColor Red }
    # line comment <# not a block
    return [System.Collections.Generic.List[string]]::new()
}

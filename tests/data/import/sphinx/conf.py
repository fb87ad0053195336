project = 'Garden Tools'
html_theme = 'basic'
htmlhelp_basename = 'gardentools'
extensions = ['sphinxcontrib.htmlhelp']

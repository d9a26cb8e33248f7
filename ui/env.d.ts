/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Host of the version-information server, set when the page is built. */
  readonly VITE_DARIDE_UPDATE_HOST?: string
}

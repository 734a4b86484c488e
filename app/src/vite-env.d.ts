/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_LURQ_API_URL?: string;
  readonly VITE_LURQ_WS_URL?: string;
  readonly VITE_LURQ_PROBE_URL?: string;
  readonly VITE_LURQ_WEB_ORIGIN?: string;
  readonly VITE_LURQ_BUILD_NUMBER?: string;
  readonly VITE_LURQ_LOCAL_BUILD?: string;
  readonly VITE_LURQ_TRUSTED_HOST_SUFFIXES?: string;
}

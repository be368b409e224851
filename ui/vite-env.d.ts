/// <reference types="vite/client" />

/** Service hosts fixed at build time (see context/service_hosts.json). */
declare const __SERVICE_HOSTS__: {
  serviceBaseUrl: string;
  makerSite: string;
  updateBaseUrl: string;
};

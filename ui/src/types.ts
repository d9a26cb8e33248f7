// The records that the two native commands answer with, as the page receives them.

export interface FileInfoResult {
  version: string
  cipher_algo: string
  encryption_mode: string
  kdf_algo: string | null
  file_name: string
  is_streaming: boolean
  chunk_count: number | null
  encrypted_size: number
  supports_certificate: boolean
}

export interface DecryptResult {
  success: boolean
  output_path: string
  file_name: string
  error_key: string | null
  error_message: string | null
}
